#pragma once
// The input line: a multi-line toolkit text control where the user types game
// commands. Enter sends the line (as the client's 8-bit text) to the command
// processor and keeps it in the history of the current connection state; the
// keypad walks, the F-keys send command words while playing, and the
// keyboard shortcuts scroll and lock the main display, resize fonts and
// panels and copy and paste through the primary selection.
//
// While a password is typed (hidden input) the text is drawn black on black
// and never leaves the line other than to the command processor: it is not
// stored in the history, never selected (so never on the primary selection),
// not copied, and the line is cleared after Enter.
//
// GUI thread only. The line owns its history; the hooks object is the
// installer's.

#include <wx/textctrl.h>

#include "vorn_command_history.h"
#include "vorn_line_edit_hooks.h"

class vorn_line_edit : public wxTextCtrl {
public:
  // Longest line read from the control, in bytes of 8-bit text.
  enum { READ_BUFFER_SIZE = 100000, HISTORY_LINE_LIMIT = 10000, HISTORY_LISTING = 19 };

  vorn_line_edit(wxWindow* parent, wxWindowID id, const wxString& name);

  void set_hooks(vorn_line_edit_hooks* hooks);
  vorn_line_edit_hooks& hooks() { return *hooks_; }

  // Event handlers.
  void on_key_down(wxKeyEvent& event);
  void on_key_up(wxKeyEvent& event);
  void on_mouse_wheel(wxMouseEvent& event);
  void pasteEvent(wxClipboardTextEvent& event);

  void on_enter();
  void history_up();
  void history_down();
  void history_store(const wxString& text);
  void select_history_list(int list);
  void print_history();
  bool fkey_macro(wxKeyEvent& event);
  void send_text(const char* text);
  void manual_clipboard_paste();

  void apply_normal_style();
  void set_font(const wxFont& font);
  void change_font(const wxFont& font);
  void hide_input();
  void show_input();
  bool is_input_shown() const { return !hidden; }
  bool selection_is_empty() const;

  const vorn_command_history& history() const { return history_; }

  int hidden = 0;
  int key_held = 0;
  int last_key_ctrl = -1;
  int last_key_code = -1;
  int wheel_rotation = 0;

private:
  // A key of the Ctrl map; false when the map has no entry for it.
  bool ctrl_key(int code, bool shift);
  // A key of the plain map; false when it goes on to the control.
  bool plain_key(wxKeyEvent& event, int code);
  bool keypad_walk(int code, bool was_held, bool ctrl, bool shift);
  bool whole_line_selected_key(int code, bool ctrl, bool shift);
  bool would_select_hidden_text(wxKeyEvent& event, int code) const;
  void clear_line();
  void copy_or_break();
  void unlock_or_follow();
  void toggle_setting(vorn_line_edit_setting which);
  void show_history_entry(int n);

  void on_mouse_select(wxMouseEvent& event);
  void on_context_menu(wxContextMenuEvent& event);

  vorn_command_history history_;
  vorn_line_edit_hooks* hooks_;

  wxDECLARE_EVENT_TABLE();
};
