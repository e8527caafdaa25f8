/*
 * Draws the bottom status strip and turns mouse positions into tooltips. layout computes every
 * area's place from the client size, the padlock width and label sizes measured in the large
 * button font, then moves the sky child into its slot. repaint_internal and on_mouse both read
 * that stored layout, so they match what was last laid out. Sky state and icon data are parsed
 * into the bar's fields and trigger a repaint. Ping samples are only stored until the next
 * repaint, and without the large font no text is drawn.
 */
#include "vorn_status_bar.h"

#include <cstdio>

#include "vorn_builtin_images.h"
#include "vorn_colors.h"
#include "vorn_display_hooks.h"
#include "vorn_glyph_font.h"
#include "vorn_sky_display.h"

wxBEGIN_EVENT_TABLE(vorn_status_bar, vorn_status_window)
  EVT_MOUSE_EVENTS(vorn_status_bar::on_mouse)
wxEND_EVENT_TABLE()

namespace {
const vorn_rgb ping_colour{0, 255, 0};

// Scrolling counts as locked whenever the main display is not following new output.
bool display_scroll_locked() { return !display_hooks().display_is_following(); }

void measure_in_label_font(const char* text, int* width, int* height)
{
  // With no font every text measures 0 by 0, so the layout can still be computed.
  if (button_font_large) {
    vorn_bitmap::GetTextExtent(*button_font_large, text, width, height);
  } else {
    *width = 0;
    *height = 0;
  }
}
}  // namespace

vorn_status_bar::vorn_status_bar(wxWindow* parent, wxWindowID id, const wxString& name)
    : vorn_status_window(parent, id, name), sky_(new vorn_sky_display(this, id, name))
{
  border_sides = VORN_SIDE_TOP | VORN_SIDE_RIGHT | VORN_SIDE_BOTTOM | VORN_SIDE_LEFT;
  reset();
}

void vorn_status_bar::reset()
{
  pings_.clear();
  time_text_.clear();
  for (int& lit : icon_lit_)
    lit = 0;
  Hide();
  // Every reset shows or hides the sky by the current setting, while the bar itself is hidden.
  sky_->Show(display_hooks().GetSkyBar() != 0);
}

void vorn_status_bar::update_sky_display(const char* data)
{
  sky_state state;
  // When parsing fails, no state reaches the sky display and no repaint is asked for.
  if (!parse_skystate(data, &state, &time_text_))
    return;
  sky_->set_state(state.outdoors, state.can_see_sky, state.overcast, state.terrain, state.minute);
  // The time text goes back to grey each time a sky state arrives.
  time_colour = vorn_rgb{192, 192, 192};
  refresh();
}

void vorn_status_bar::set_icons(const char* data)
{
  parse_icons(data, icon_lit_);
  refresh();
}

// There is no repaint here: the new mean appears at the next repaint.
void vorn_status_bar::add_ping_sample(int ms) { pings_.add(ms); }

void vorn_status_bar::layout(bool)
{
  const wxSize size = GetClientSize();
  // Without a padlock bitmap, its area is laid out with zero width.
  const int lock_width = scroll_lock_bitmap ? scroll_lock_bitmap->GetWidth() : 0;
  layout_ = compute_status_bar_layout(size.GetWidth(), size.GetHeight(), lock_width, measure_in_label_font);
  sky_->set_size(layout_.sky_x, layout_.sky_y, layout_.sky_width, layout_.sky_height);
  refresh();
}

void vorn_status_bar::repaint_internal(vorn_bitmap& bitmap)
{
  bitmap.Clear(vorn_color_black);
  if (button_font_large) {
    if (pings_.count() > 0) {
      char text[32];
      // %5d pads the mean to five places, so a mean of 42 shows as "   42 ms".
      std::snprintf(text, sizeof text, "%5d ms", pings_.mean());
      bitmap.DrawTextTransparent(*button_font_large, text, layout_.ping_left, layout_.text_top, ping_colour);
    }
    const wxSize size = GetClientSize();
    // The time is drawn clipped to its field and placed inside it by status_time_x, using the
    // measured width.
    const vorn_text_clip field = status_time_field(layout_, size.GetWidth(), size.GetHeight());
    int width = 0, height = 0;
    vorn_bitmap::GetTextExtent(*button_font_large, time_text_.text, &width, &height);
    bitmap.DrawTextTransparentInField(*button_font_large, time_text_.text,
                                      status_time_x(layout_, field, width), layout_.text_top, time_colour, field);
  }
  if (display_scroll_locked() && scroll_lock_bitmap)
    bitmap.DrawBitmapUseAlpha(*scroll_lock_bitmap, layout_.lock_left, 0);
  for (int i = 0; i < STATUS_BAR_ICON_SLOTS; ++i)
    if (icon_lit_[i] && status_icon_bitmaps[i])
      bitmap.DrawBitmapUseAlpha(*status_icon_bitmaps[i], status_icon_left(i), 2);
  // The border is drawn last, over the icons and texts.
  if (border_sides) {
    const wxSize size = GetClientSize();
    draw_border(bitmap, size.GetWidth(), size.GetHeight());
  }
}

void vorn_status_bar::show_tooltip(const char* text)
{
  if (!text) {
    UnsetToolTip();
    return;
  }
  // The tooltip is set only when its text changes, not on every mouse move.
  if (GetToolTipText() != text)
    SetToolTip(text);
}

void vorn_status_bar::on_mouse(wxMouseEvent& event)
{
  const bool locked = display_scroll_locked();
  const status_bar_hit hit = status_bar_hit_test(layout_, event.GetX(), locked);
  // Any mouse event while the left button is down over the padlock unlocks the display and
  // repaints to drop the padlock. It returns without Skip.
  if (hit.area == AREA_LOCK && event.LeftIsDown()) {
    display_hooks().display_unlock();
    refresh();
    return;
  }
  switch (hit.area) {
  case AREA_ICON:
    // An unlit icon's slot shows no tooltip.
    show_tooltip(icon_lit_[hit.icon] ? status_icon_tooltip(hit.icon) : nullptr);
    break;
  case AREA_PING:
    show_tooltip("This is the round trip server ping time.\nValues above 500 ms indicate network lag.");
    break;
  case AREA_TIME:
    show_tooltip("This is the in-game time of day.");
    break;
  case AREA_LOCK:
    show_tooltip("Scrolling is locked (click to unlock).");
    break;
  case AREA_NONE:
    show_tooltip(nullptr);
    break;
  }
  // Skip lets other handlers see the mouse event too.
  event.Skip();
}
