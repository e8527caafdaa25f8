#pragma once
// The strip along the bottom of the main window ("main status bar"): from
// left to right the status icons the server lights, the sky picture, the
// game's time of day, the mean ping time in green and, while the main
// display is scrolled back, a padlock that unlocks it when clicked. Each
// area explains itself in a tooltip.
// GUI thread only. The sky display is a child window of the bar, owned by
// the toolkit's window tree like the bar itself.

#include "status_bar_model.h"
#include "vorn_status_window.h"

class vorn_sky_display;

class vorn_status_bar : public vorn_status_window {
public:
  vorn_status_bar(wxWindow* parent, wxWindowID id, const wxString& name);

  // Forgets pings, the time text and the icons, hides the bar, and shows or
  // hides the sky by the sky-bar setting (start and disconnect).
  virtual void reset();
  // The "skystate" tag; bad data changes nothing.
  void update_sky_display(const char* data);
  // The "icons" tag and "//icons".
  void set_icons(const char* data);
  // One ping's round trip in ms.
  void add_ping_sample(int ms);

  void layout(bool resized) override;
  void repaint_internal(vorn_bitmap& bitmap) override;

  vorn_sky_display& sky_display() { return *sky_; }
  const status_bar_layout& positions() const { return layout_; }
  const ping_samples& pings() const { return pings_; }
  const char* time_text() const { return time_text_.text; }
  bool icon_lit(int slot) const { return slot >= 0 && slot < STATUS_BAR_ICON_SLOTS && icon_lit_[slot]; }

  vorn_rgb time_colour{192, 192, 192};

private:
  void on_mouse(wxMouseEvent& event);
  void show_tooltip(const char* text);

  status_bar_layout layout_;
  ping_samples pings_;
  vorn_fixed_string time_text_;
  vorn_sky_display* sky_ = nullptr;
  int icon_lit_[STATUS_BAR_ICON_SLOTS] = {0, 0, 0, 0, 0};

  wxDECLARE_EVENT_TABLE();
};
