/*
 * Keeps the rows of the latest "group" tag, draws them top to bottom on a black bitmap inside a
 * border, and resizes the window to the rows' preferred height. update reads a tag against the
 * parent's height, fits the height and shows the window only while the group display setting is
 * on; change_font derives the row heights from the large button font and refits. Mouse moves set a
 * per-row tooltip, and focus the display takes is handed to the main window.
 */
#include "vorn_group_display.h"

#include "vorn_debug_log.h"
#include "vorn_display_hooks.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"

#include <wx/strconv.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(vorn_group_display, vorn_embedded_window)
  EVT_SET_FOCUS(vorn_group_display::on_focus)
  EVT_MOUSE_EVENTS(vorn_group_display::on_mouse)
wxEND_EVENT_TABLE()

vorn_group_display::vorn_group_display(wxWindow* parent, wxWindowID id, const wxString& name)
    : vorn_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE)
{
  // Starts hidden with no rows, so the first fit in change_font measures an empty list.
  clear();
  change_font();
}

void vorn_group_display::layout(bool) {}

void vorn_group_display::clear()
{
  Hide();
  rows_.clear();
}

int vorn_group_display::height_limit() const
{
  const wxWindow* parent = GetParent();
  const int parent_height = parent ? parent->GetClientSize().GetHeight() : 0;
  // Never below 1, so a parent not yet sized still gives the row reader a positive limit.
  return std::max(parent_height, 1);
}

bool vorn_group_display::update(const char* data)
{
  // A tag that fails to read hides the display without refitting its height.
  if (!read_group_rows(data, height_limit(), heights_, &rows_)) {
    Hide();
    return false;
  }
  const bool changed = fit_height();
  Show(display_hooks().GetGroupStatusDisplay() != 0);
  refresh_window(this);
  return changed;
}

int vorn_group_display::preferred_height() const { return group_preferred_height(rows_, heights_); }

bool vorn_group_display::fit_height()
{
  const int wanted = preferred_height();
  const wxRect now = GetRect();
  if (wanted == now.GetHeight())
    return false;
  const int y = group_fitted_top(display_hooks().GetCurrentLayout(), now.GetY(), now.GetHeight(), wanted);
  set_size(now.GetX(), y, now.GetWidth(), wanted);
  return true;
}

void vorn_group_display::change_font()
{
  if (button_font_large) {
    int width = 0, height = 0;
    button_font_large->GetTextExtent("Abcdefg", &width, &height);
    // Two text lines per big row, one per small: a font 16 pixels high gives big rows of 26 and
    // small ones of 14.
    heights_.big = 2 * height - 6;
    heights_.small = height - 2;
  }
  fit_height();
  refresh_window(this);
}

void vorn_group_display::draw_member(const vorn_group_member& row, vorn_bitmap& bitmap, int x, int y, int w,
                                     int h, int placement_mode)
{
  if (!button_font_large)
    return;
  vorn_display_hooks& hooks = display_hooks();
  group_row_look look;
  look.placement = placement_mode;
  look.display_setting = hooks.GetGroupStatusDisplay();
  look.inverted = hooks.GetGroupStatusInvertedBars() != 0;
  draw_group_member(bitmap, row, x, y, w, h, look, *button_font_large);
}

void vorn_group_display::repaint_internal(vorn_bitmap& bitmap)
{
  const int w = bitmap.GetWidth();
  const int h = bitmap.GetHeight();
  bitmap.Clear(vorn_color_black);
  const std::vector<group_row_place> places = place_group_rows(rows_, heights_);
  // Drawing stops at the first row whose top falls at or below the bitmap's bottom.
  for (size_t i = 0; i < places.size() && places[i].top < h; ++i) {
    if (places[i].separator_y >= 0)
      bitmap.DrawLine(2, places[i].separator_y, w - 3, places[i].separator_y, group_border_colour());
    draw_member(rows_[i], bitmap, 1, places[i].top, w - 2, places[i].height, placement);
  }
  bitmap.DrawBorder(group_border_colour(), w, h);
}

std::string vorn_group_display::tooltip_at(int y) const
{
  const std::vector<group_row_place> places = place_group_rows(rows_, heights_);
  for (size_t i = 0; i < places.size(); ++i) {
    // A row's band takes in the one-pixel gap below it.
    if (y >= places[i].top && y <= places[i].top + places[i].height) {
      vorn_fixed_string text("Status for group member '");
      text.append(rows_[i].text.text);
      text.append("'.");
      return text.text;
    }
  }
  return std::string();
}

void vorn_group_display::on_focus(wxFocusEvent& event)
{
  // When the main window does not take the focus, the event goes on to the default handling.
  if (!display_hooks().transfer_focus_main(this))
    event.Skip();
}

void vorn_group_display::on_mouse(wxMouseEvent& event)
{
  // Skipped first so other handlers still see every mouse event; the tooltip is set again only
  // when its text changes.
  event.Skip();
  const std::string tooltip = tooltip_at(event.GetY());
  if (tooltip == tooltip_)
    return;
  tooltip_ = tooltip;
  if (tooltip.empty())
    UnsetToolTip();
  else
    // Names are the server's 8-bit text: every byte becomes one character,
    // so the toolkit never sees invalid UTF-8.
    SetToolTip(wxString(tooltip.c_str(), wxConvISO8859_1));
}
