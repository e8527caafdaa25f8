#pragma once
// Base of the rows and columns of buttons that the main window places and
// shows (direction, F-key and hint strips, popup buttons, channel window).
// Not a window itself: it holds a rectangle in its parent's coordinates.
// GUI thread only. The buttons belong to their parent window.

#include <wx/window.h>

class vorn_button_panel {
public:
  explicit vorn_button_panel(wxWindow* parent) : parent(parent) {}
  virtual ~vorn_button_panel() = default;

  virtual void show(bool shown) = 0;
  // Places the buttons inside the stored rectangle.
  virtual void layout() = 0;
  // Rebuilds every button's state bitmaps after a theme or font change.
  virtual void restyle() = 0;

  void set_rect(int x, int y, int w, int h)
  {
    this->x = x;
    this->y = y;
    this->w = w;
    this->h = h;
    layout();
  }
  void set_shown(bool shown)
  {
    this->shown = shown;
    show(shown);
  }

  int x = 0;
  int y = 0;
  int w = 10;
  int h = 10;
  int shown = 1;
  wxWindow* parent;
};
