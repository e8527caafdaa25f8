/*
 * Draws a button from one of five stored bitmaps chosen by state and hover, with an optional
 * flashing border over it. Each bitmap setter keeps its own copy and asks for a repaint. on_mouse
 * turns mouse events into changes of state and hover, repaints only when one of them changed, and
 * calls press, which posts a button event and plays the click sound. A toggle button flips between
 * NORMAL and ON on any button press. Any other button goes ON at the left press and back to NORMAL
 * at the left release or when the pointer leaves.
 */
#include "vorn_image_button.h"

#include <algorithm>

#include "vorn_display_hooks.h"

wxBEGIN_EVENT_TABLE(vorn_image_button, vorn_embedded_window)
  EVT_MOUSE_EVENTS(vorn_image_button::on_mouse)
wxEND_EVENT_TABLE()

vorn_image_button::vorn_image_button(wxWindow* parent, wxWindowID id)
    : vorn_embedded_window(parent, id, "image button", wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE)
{
}

void vorn_image_button::set_normal_bitmap(const vorn_bitmap& bitmap)
{
  normal_bitmap_.copy_from(bitmap);
  refresh_window(this);
}

void vorn_image_button::set_normal_hover_bitmap(const vorn_bitmap& bitmap)
{
  normal_hover_bitmap_.copy_from(bitmap);
  // Without this flag the hover bitmap is never chosen, even after it has been set.
  hover_given = 1;
  refresh_window(this);
}

void vorn_image_button::set_on_bitmap(const vorn_bitmap& bitmap)
{
  on_bitmap_.copy_from(bitmap);
  refresh_window(this);
}

void vorn_image_button::set_on_hover_bitmap(const vorn_bitmap& bitmap)
{
  on_hover_bitmap_.copy_from(bitmap);
  on_hover_given = 1;
  refresh_window(this);
}

void vorn_image_button::set_disabled_bitmap(const vorn_bitmap& bitmap)
{
  disabled_bitmap_.copy_from(bitmap);
  refresh_window(this);
}

void vorn_image_button::set_enabled(bool enabled)
{
  // Hover is cleared so that a button enabled again does not show a hover picture until the
  // pointer next enters it.
  hover = 0;
  state = enabled ? VORN_BUTTON_NORMAL : VORN_BUTTON_DISABLED;
  refresh_window(this);
}

void vorn_image_button::set_state(int new_state)
{
  state = new_state;
  refresh_window(this);
}

void vorn_image_button::start_flash()
{
  start_border_flash();
}

bool vorn_image_button::Show(bool show)
{
  // Hover is reset here so a button shown again starts with its plain picture.
  hover = 0;
  return vorn_embedded_window::Show(show);
}

void vorn_image_button::draw_bevel(vorn_bitmap& bitmap, int w, int h, const vorn_rgb& c, int style)
{
  // Dark halves each channel. Light is (3c+96)/2, capped at 255: c=100 gives dark 50 and light
  // 198, and c=200 gives (600+96)/2=348, which is capped to 255.
  const vorn_rgb dark{c.red / 2, c.green / 2, c.blue / 2};
  const vorn_rgb light{std::min((3 * c.red + 96) / 2, 255), std::min((3 * c.green + 96) / 2, 255),
                       std::min((3 * c.blue + 96) / 2, 255)};
  // Raised puts light on the top and left edges and dark on the bottom and right; sunken swaps
  // them.
  const vorn_rgb& first = style == VORN_BEVEL_RAISED ? light : dark;
  const vorn_rgb& second = style == VORN_BEVEL_RAISED ? dark : light;
  // The bevel is two pixels thick: an outer and an inner line on each side, with the inner lines
  // one pixel shorter so the corners step inwards.
  bitmap.DrawLine(0, 1, 0, h - 1, first);
  bitmap.DrawLine(1, 1, 1, h - 2, first);
  bitmap.DrawLine(1, 0, w - 1, 0, first);
  bitmap.DrawLine(1, 1, w - 2, 1, first);
  bitmap.DrawLine(w - 1, 1, w - 1, h - 1, second);
  bitmap.DrawLine(w - 2, 2, w - 2, h - 2, second);
  bitmap.DrawLine(1, h - 1, w - 1, h - 1, second);
  bitmap.DrawLine(2, h - 2, w - 2, h - 2, second);
}

void vorn_image_button::draw_state_background(vorn_bitmap& bitmap, const vorn_rgb& fill, const vorn_rgb&,
                                              int style)
{
  bitmap.Clear(fill);
  // Style 0 leaves a flat fill with no bevel.
  if (style != 0) {
    wxSize size = GetSize();
    draw_bevel(bitmap, size.GetWidth(), size.GetHeight(), fill, style);
  }
}

void vorn_image_button::repaint_internal(vorn_bitmap& bitmap)
{
  // Any state other than NORMAL or ON shows the disabled bitmap.
  const vorn_bitmap* picture = &disabled_bitmap_;
  // Both hover pictures are used only when hover_given is set and the pointer is over the button.
  if (state == VORN_BUTTON_NORMAL)
    picture = hover_given && hover ? &normal_hover_bitmap_ : &normal_bitmap_;
  else if (state == VORN_BUTTON_ON)
    picture = hover_given && hover ? &on_hover_bitmap_ : &on_bitmap_;
  bitmap.DrawBitmapIgnoreAlpha(*picture, 0, 0);
  // A zero flash count draws no border; odd counts draw white and even ones black, so 3 is white
  // and 2 is black.
  if (flash_count >= 1) {
    wxSize size = GetSize();
    bitmap.DrawBorder(flash_count % 2 ? vorn_color_white : vorn_color_black, size.GetWidth(), size.GetHeight());
  }
}

bool vorn_image_button::animation_callback(int ms)
{
  return border_flash_step(ms);
}

void vorn_image_button::press()
{
  // The event is posted rather than processed, so its handlers run after on_mouse has returned.
  wxCommandEvent click(wxEVT_BUTTON, 0);
  click.SetEventObject(this);
  wxPostEvent(GetEventHandler(), click);
  display_hooks().play_click_sound();
}

void vorn_image_button::on_mouse(wxMouseEvent& event)
{
  // A disabled button ignores even enter and leave, so hover stays as set_enabled left it.
  if (state == VORN_BUTTON_DISABLED)
    return;
  // These snapshots let the final test repaint only when something visible changed.
  const int old_state = state;
  const int old_hover = hover;
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEAVE_WINDOW)
    hover = 0;
  else if (type == wxEVT_ENTER_WINDOW)
    hover = 1;

  if (toggle) {
    if (event.ButtonDown(wxMOUSE_BTN_ANY)) {
      state = state == VORN_BUTTON_ON ? VORN_BUTTON_NORMAL : VORN_BUTTON_ON;
      press();
    }
  } else if (event.LeftDown()) {
    state = VORN_BUTTON_ON;
    press();
  } else if (event.LeftUp() || type == wxEVT_LEAVE_WINDOW) {
    state = VORN_BUTTON_NORMAL;
  }

  if (state != old_state || hover != old_hover)
    refresh_window(this);
}
