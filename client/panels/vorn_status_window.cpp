/*
 * Shared base for the status strips. It holds the display mode and the bordered sides, draws the
 * border either plainly or in flash colours, and steps the flash from the animation callback.
 * Whenever it receives keyboard focus, it hands the focus back to the input line. refresh
 * repaints, and restyle lays out again before repainting.
 */
#include "vorn_status_window.h"

#include "vorn_colors.h"
#include "vorn_display_hooks.h"

wxBEGIN_EVENT_TABLE(vorn_status_window, vorn_embedded_window)
  EVT_SET_FOCUS(vorn_status_window::on_focus)
wxEND_EVENT_TABLE()

vorn_status_window::vorn_status_window(wxWindow* parent, wxWindowID id, const wxString& name)
    : vorn_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE)
{
}

bool vorn_status_window::animation_callback(int ms) { return border_flash_step(ms); }

void vorn_status_window::flash() { start_border_flash(); }

void vorn_status_window::draw_border(vorn_bitmap& bitmap, int width, int height) const
{
  if (flash_count > 0) {
    // Odd counts draw white and even counts draw black, and the top side flashes even when it is
    // not one of the chosen sides.
    const vorn_rgb& colour = (flash_count & 1) ? vorn_color_white : vorn_color_black;
    bitmap.DrawSideBorders(width, height, border_sides | VORN_SIDE_TOP, &colour);
  } else {
    // A null colour selects the plain border look.
    bitmap.DrawSideBorders(width, height, border_sides, nullptr);
  }
}

void vorn_status_window::refresh() { refresh_window(this); }

void vorn_status_window::restyle()
{
  // Layout comes before the repaint, so the repaint uses the new measurements.
  force_layout();
  refresh();
}

void vorn_status_window::on_focus(wxFocusEvent& event)
{
  // The input line takes the focus back; should it refuse, the toolkit goes
  // on with its own focus handling.
  if (!display_hooks().transfer_focus_main(this))
    event.Skip();
}
