#pragma once
// One of the server's extra text windows: a small floating frame holding an
// ANSI display, hidden until the player opens it with its button, its menu
// item or its Ctrl-digit key. The close box only hides it (and tells the
// server, through its button).
// GUI thread only. The frame owns its display (a toolkit child); its button
// (vorn_popup_button) owns the frame and deletes it.

#include "vorn_frame.h"
#include "popup_geometry_bounds.h"
#include "window_create_data.h"

class vorn_ansi_display;
class vorn_glyph_font;
class vorn_popup_button;

class vorn_popup_window : public vorn_frame {
public:
  vorn_popup_window(wxWindow* main, wxWindowID id, const char* title);
  ~vorn_popup_window() override;

  void set_command(const char* text);
  const char* command() const { return command_; }
  // The server chose the command: it goes to the game and never runs a
  // control command.
  void send_command();
  void set_size_in_chars(int columns, int rows);
  // The client size, held to the largest one allowed: every pixel of it is
  // a pixel of the display's picture.
  void set_client_size(int width, int height);
  bool Show(bool show = true) override;
  void close_handler();
  // What the close box does, without the box: through the button when there
  // is one (the server is told), else hidden with a log line.
  void close();
  void set_font(vorn_glyph_font* font);

  vorn_ansi_display* display = nullptr;
  vorn_popup_button* button = nullptr;
  // The largest client size (the screen's, as the manager measured it).
  int max_width = POPUP_SCREEN_LIMIT;
  int max_height = POPUP_SCREEN_LIMIT;

private:
  void on_size(wxSizeEvent& event);
  void on_close(wxCloseEvent& event);
  void on_iconize(wxIconizeEvent& event);

  char command_[POPUP_COMMAND_SIZE] = {};

  wxDECLARE_EVENT_TABLE();
};
