#pragma once
// A two-colour percentage gauge: the left share of the window, as wide as
// the percentage says, in the fill colour and the rest in the empty colour,
// over the whole height. Nothing in the client places one; it is a panel
// part ready for a server that would want a plain gauge.
// GUI thread only; owned by the toolkit's window tree like any child window.

#include "vorn_embedded_window.h"

class vorn_percent_bar : public vorn_embedded_window {
public:
  vorn_percent_bar(wxWindow* parent, wxWindowID id, const wxString& name);

  // Stores the percentage and repaints when it differs from the one drawn.
  void set_percent(double percent);
  // Stores the percentage only; refresh_if_changed shows it later.
  void set_percent_quiet(double percent);
  void refresh_if_changed();
  void set_fill_color(const vorn_rgb& colour) { fill_color = colour; }
  void set_empty_color(const vorn_rgb& colour) { empty_color = colour; }

  void layout(bool resized) override;
  void repaint_internal(vorn_bitmap& bitmap) override;

  // Filled columns of a bar width pixels wide at percent: width x percent /
  // 100, held to 0..width (a percentage that is not a number fills none).
  static int filled_columns(int width, double percent);

  double drawn_percent = -1.0;  // none drawn yet
  double current_percent = 0.0;
  vorn_rgb fill_color{0, 255, 0};
  vorn_rgb empty_color{0, 0, 0};
};
