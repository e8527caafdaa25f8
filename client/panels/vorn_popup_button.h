#pragma once
// The toggle button of one popup window in the main window's popup row (or
// hidden, for a window that lives only in the "&Popups" menu). Opening tells
// the game "tvlwindow open <name>" and sends the window's own command;
// closing tells it "tvlwindow close <name>".
// GUI thread only. The button owns its window and deletes it; the manager
// owns the button.

#include "vorn_text_button.h"

class vorn_glyph_font;
class vorn_popup_manager;
class vorn_popup_window;

class vorn_popup_button : public vorn_text_button {
public:
  vorn_popup_button(wxWindow* parent, vorn_popup_window* window, vorn_popup_manager* manager);
  ~vorn_popup_button() override;

  void toggle_state();
  void close_window();
  void unlink_window(vorn_popup_window* window);
  void set_font(vorn_glyph_font* font);
  void on_click(wxCommandEvent& event);

  vorn_popup_window* target;
  vorn_popup_manager* manager;

private:
  void send_window_word(const char* word);
  void check_menu_item(bool on);

  wxDECLARE_EVENT_TABLE();
};
