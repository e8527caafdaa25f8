#pragma once
// PLACEHOLDERS for the panels that later pieces build (main display, input
// window, button strips, status bar, vitals, group display, automap, channel
// window, map frame, dialogs). Each is an empty window of the right parent
// and name so that the main window can create, lay out, show and hide its
// children now; each is replaced by its real class when that lands.
// GUI thread only; owned by the toolkit's window tree.

#include "main_layout.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <string>

class placeholder_panel : public wxWindow {
public:
  placeholder_panel(wxWindow* parent, const char* name, int preferred_width = 1, int preferred_height = 1);
  void set_rect(const layout_rect& r) { SetSize(r.x, r.y, r.width, r.height); }
  int preferred_width() const { return preferred_width_; }
  int preferred_height() const { return preferred_height_; }

private:
  int preferred_width_, preferred_height_;
};

// Keeps the text it is given so that the client's own messages can be seen.
class main_display_pending : public placeholder_panel {
public:
  explicit main_display_pending(wxWindow* parent);
  void append_text(const char* text) { text_ += text ? text : "(null)"; }
  // Server text, as the ANSI display takes it (codes are kept as they came).
  void display_socket_data(const char* bytes, int length)
  {
    text_.append(bytes, static_cast<size_t>(length));
    new_text = 1;
  }
  void set_ansi_attributes(int, int) {}
  void scroll_to_end() {}
  int scroll_position() const { return 0; }
  void scroll_to_line(int) {}
  void suspend_updates() {}
  void resume_updates() {}
  void clear() { text_.clear(); }
  int new_text = 0;
  void refresh_all() { Refresh(); }
  void resume_follow() { following_ = true; }
  void pause_follow() { following_ = false; }
  bool is_following() const { return following_; }
  void reset_colors() {}
  // Text is shown as it arrives, so no line is ever left waiting.
  bool has_partial_line() const { return false; }
  void flush_partial_line() {}
  const std::string& text() const { return text_; }

private:
  std::string text_;
  bool following_ = true;
};

// A framed window holding the input line.
class input_window_pending : public placeholder_panel {
public:
  explicit input_window_pending(wxWindow* parent);
  void set_rect(const layout_rect& r);
  wxTextCtrl* line_edit;
};
