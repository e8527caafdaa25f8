/*
 * Holds the input line as a child window: layout insets the child inside this window, repaint
 * clears to black and draws the side borders, and SetFocus passes focus to the line.
 */
#include "vorn_input_window.h"

#include <algorithm>

#include "vorn_colors.h"

vorn_input_window::vorn_input_window(wxWindow* parent, wxWindowID id, const wxString& name)
    : vorn_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
      line_edit(new vorn_line_edit(this, id, name + " input window"))
{
}

void vorn_input_window::layout(bool)
{
  const wxSize size = GetClientSize();
  // The line sits 2 px in from each side and 1 px in from the top and bottom, but is never smaller
  // than 1 x 1.
  line_edit->SetSize(2, 1, std::max(size.GetWidth() - 4, 1), std::max(size.GetHeight() - 2, 1));
}

void vorn_input_window::repaint_internal(vorn_bitmap& bitmap)
{
  bitmap.Clear(vorn_color_black);
  const vorn_rgb* colour = nullptr;
  if (flash_count >= 1)
    colour = (flash_count & 1) ? &vorn_color_white : &vorn_color_black;
  bitmap.DrawSideBorders(bitmap.GetWidth(), bitmap.GetHeight(), 15, colour);
}

bool vorn_input_window::animation_callback(int ms) { return border_flash_step(ms); }

void vorn_input_window::start_flash() { start_border_flash(); }

void vorn_input_window::SetFocus() { line_edit->SetFocus(); }
