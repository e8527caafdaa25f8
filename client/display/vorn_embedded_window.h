#pragma once
// Base of every custom-drawn window: a toolkit window that owns an off-screen
// bitmap of its own size. Subclasses draw their whole content into that
// bitmap in repaint_internal; the paint handler only blits it, and the
// background is never erased, so redrawing never flickers.
//
// The class also keeps the process-wide animation list that the main window's
// 20 ms tick steps through animate_all, and the fields of the border flash
// several subclasses show.
// GUI thread only: the animation list and the flash fields are unguarded.

#include <wx/window.h>

#include <vector>

#include "vorn_bitmap.h"
#include "vorn_log_quote.h"

class vorn_embedded_window : public wxWindow {
public:
  vorn_embedded_window(wxWindow* parent, wxWindowID id, const wxString& name,
                       const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = 0);
  ~vorn_embedded_window() override;

  // Places children and prepares drawing for the current size.
  virtual void layout(bool resized) = 0;
  // Draws the whole window into bitmap.
  virtual void repaint_internal(vorn_bitmap& bitmap) = 0;
  // One animation step; false takes the window off the animation list.
  virtual bool animation_callback(int ms);
  virtual void set_size(int x, int y, int w, int h);
  virtual void resize(int w, int h);
  virtual void force_layout();

  void Refresh(bool erase_background = true, const wxRect* rect = nullptr) override;

  void start_animation();
  void stop_animation();
  bool on_animation_list() const;
  // One step of every listed window; the main window's tick calls it with 20.
  static void animate_all(int ms);
  // The animation list from its head, for tests to see who is stepped next.
  static std::vector<const vorn_embedded_window*> animation_list();
  // Requests a repaint of the whole window without erasing its background.
  static void refresh_window(wxWindow* window);

  // The standard border flash: 16 half-periods of 200 ms. While flash_count
  // is 1 or more the window draws its flash look (odd and even differ).
  void start_border_flash();
  // The countdown step of that flash; the result is whether to keep animating.
  bool border_flash_step(int ms);
  // Counts the flash down by ms: the count falls by one each time the elapsed
  // time reaches the period (carrying the remainder only for short steps).
  void advance_flash_clock(int ms);

  const vorn_bitmap& offscreen_bitmap() const { return *offscreen_; }

  // The window's name as a log line quotes it: a popup's or a channel's
  // display is named after the server's text.
  vorn_log_quote log_name() const;

  int flash_shown = 0;
  int flash_count = 0;
  int flash_elapsed = 0;
  int flash_period = 200;

private:
  void on_paint(wxPaintEvent& event);
  void on_size(wxSizeEvent& event);
  void on_erase_background(wxEraseEvent& event);
  void replace_bitmap_if_resized(int w, int h, bool* resized);

  vorn_bitmap* offscreen_ = nullptr;
  // The bitmap of the size before the last change, kept for a change back.
  vorn_bitmap* spare_ = nullptr;
  vorn_embedded_window* next_animated_ = nullptr;

  wxDECLARE_EVENT_TABLE();
};
