/*
 * Stores a percentage, paints it as a left-filled band, and remembers what it drew so set_percent
 * and refresh_if_changed repaint only on a change.
 */
#include "vorn_percent_bar.h"

#include <algorithm>
#include <cmath>

vorn_percent_bar::vorn_percent_bar(wxWindow* parent, wxWindowID id, const wxString& name)
    : vorn_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE)
{
}

void vorn_percent_bar::set_percent(double percent)
{
  current_percent = percent;
  refresh_if_changed();
}

void vorn_percent_bar::set_percent_quiet(double percent) { current_percent = percent; }

void vorn_percent_bar::refresh_if_changed()
{
  if (current_percent != drawn_percent)
    refresh_window(this);
}

void vorn_percent_bar::layout(bool) { refresh_window(this); }

int vorn_percent_bar::filled_columns(int width, double percent)
{
  // Width 200 at 37.5 gives 75 columns and at 150 gives 200; a negative or NaN percent fails the
  // test and fills none.
  if (width <= 0 || !(percent > 0.0))
    return 0;
  // Held to the width in floating point first: a huge percentage must not
  // overflow the conversion to int.
  const double columns = std::min(static_cast<double>(width) * percent / 100.0, static_cast<double>(width));
  return static_cast<int>(columns);
}

void vorn_percent_bar::repaint_internal(vorn_bitmap& bitmap)
{
  const wxSize size = GetClientSize();
  const int w = std::max(size.GetWidth(), 0), h = std::max(size.GetHeight(), 0);
  const int n = filled_columns(w, current_percent);
  if (n > 0 && h > 0)
    bitmap.DrawFilledRectangle(0, 0, n - 1, h - 1, fill_color);
  if (n < w && h > 0)
    bitmap.DrawFilledRectangle(n, 0, w - 1, h - 1, empty_color);
  // Kept so an equal percentage later causes no repaint; the initial -1 makes the first differing
  // value draw.
  drawn_percent = current_percent;
}
