/*
 * Hosts the automap renderer as a child window under a 20-row header, inside a one-pixel frame.
 * fit_to_renderer sizes the panel around the renderer's view after every zoom change. The setters
 * update combat, the area name or the flash counter and request a repaint. animation_callback
 * steps the renderer's animation and repaints when the flash count has changed. repaint_internal
 * chooses the header text from the login state and draws the frame, which alternates white and
 * black while a flash runs.
 */
#include "vorn_automap.h"

#include "vorn_display_hooks.h"
#include "vorn_glyph_font.h"
#include "vorn_theme.h"

namespace {
const int header_height = 21;  // rows 1 to 20, then the separator at 21
}

wxBEGIN_EVENT_TABLE(vorn_automap, vorn_embedded_window)
  EVT_SET_FOCUS(vorn_automap::on_focus)
wxEND_EVENT_TABLE()

vorn_automap::vorn_automap(wxWindow* parent, wxWindowID id, const wxString& name)
    : vorn_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE)
{
  // The renderer must exist before fit_to_renderer, which reads its view size.
  renderer = new vorn_automap_renderer(this, wxID_ANY, name + " renderer");
  fit_to_renderer();
  start_animation();
}

void vorn_automap::layout(bool) {}

void vorn_automap::fit_to_renderer()
{
  // Example: with a cell size of 5 the view is 93, so the panel is 95 wide and 116 high. The
  // renderer sits at (1, 22), just below the separator row.
  const int v = renderer->view_size();
  resize(v + 2, v + header_height + 2);
  renderer->set_size(1, header_height + 1, v, v);
  refresh_window(this);
}

void vorn_automap::set_zoom(int cell_size)
{
  renderer->set_cell_size(cell_size);
  fit_to_renderer();
}

void vorn_automap::zoom_in()
{
  renderer->grow_cells();
  fit_to_renderer();
}

void vorn_automap::zoom_out()
{
  renderer->shrink_cells();
  fit_to_renderer();
}

void vorn_automap::reset()
{
  combat = 0;
  area_name.clear();
  renderer->clear_map();
  refresh_window(this);
}

// The data is not read: any combat tag turns the Combat! header on.
void vorn_automap::set_combat(const char*)
{
  combat = 1;
  refresh_window(this);
}

void vorn_automap::clear_combat(const char*)
{
  combat = 0;
  refresh_window(this);
}

void vorn_automap::set_area_name(const char* data)
{
  area_name.clear();
  area_name.append(data);
  refresh_window(this);
}

void vorn_automap::start_flash()
{
  flash_count = 16;
  flash_elapsed = 0;
  flash_period = 200;
  start_animation();
  // flash_shown is set to match flash_count, so the next tick does not repaint for this count; the
  // refresh below draws it.
  flash_shown = 16;
  refresh_window(this);
}

bool vorn_automap::animation_callback(int ms)
{
  renderer->animate_step();
  // The panel is repainted only when the flash count differs from the one last drawn. The renderer
  // is stepped on every tick.
  if (flash_count != flash_shown) {
    flash_shown = flash_count;
    refresh_window(this);
  }
  if (flash_count > 0)
    advance_flash_clock(ms);
  return true;
}

void vorn_automap::repaint_internal(vorn_bitmap& bitmap)
{
  const wxSize size = GetClientSize();
  const int w = size.GetWidth(), h = size.GetHeight();
  // Clears the header's rows 1 to 20 inside the frame.
  bitmap.DrawFilledRectangle(1, 1, w - 2, 20, vorn_color_black);
  if (button_font_large) {
    int tw = 0, th = 0;
    // "Combat!" is measured once, and its centred x serves both centred texts. Example: a text
    // height of 14 gives y = 4. The area name is left-aligned at x 4 instead.
    vorn_bitmap::GetTextExtent(*button_font_large, "Combat!", &tw, &th);
    const int y = (20 - th) / 2 + 1;
    int xc = w / 2 - tw / 2;
    if (xc < 5)
      xc = 5;
    // The header's texts stay inside the frame and above the separator line,
    // whatever the length of the area's name or the height of the font.
    const vorn_text_clip header{1, 1, w - 2, header_height - 1};
    // Login state 2 is the state the renderer treats as playing. Any other state shows "  Map  ".
    if (display_hooks().login_state() != 2)
      bitmap.DrawTextTransparentInField(*button_font_large, "  Map  ", xc, y, vorn_color_white, header);
    else if (combat)
      bitmap.DrawTextTransparentInField(*button_font_large, "Combat!", xc, y, vorn_rgb{255, 128, 128}, header);
    else
      bitmap.DrawTextTransparentInField(*button_font_large, area_name.text, 4, y, vorn_color_white, header);
  }
  // The theme's first colour, or grey without a theme. While flashing, odd counts draw white and
  // even counts draw black.
  vorn_rgb frame = current_button_theme ? (*current_button_theme)[0] : vorn_color_grey128;
  if (flash_count > 0)
    frame = (flash_count & 1) ? vorn_color_white : vorn_color_black;
  bitmap.DrawLine(0, 0, w - 1, 0, frame);
  bitmap.DrawLine(0, 0, 0, h - 1, frame);
  bitmap.DrawLine(0, h - 1, w - 1, h - 1, frame);
  bitmap.DrawLine(w - 1, 0, w - 1, h - 1, frame);
  bitmap.DrawLine(0, header_height, w - 1, header_height, frame);
  // Blacking the four corner pixels rounds the frame.
  bitmap.SetPixel(0, 0, vorn_color_black);
  bitmap.SetPixel(w - 1, 0, vorn_color_black);
  bitmap.SetPixel(0, h - 1, vorn_color_black);
  bitmap.SetPixel(w - 1, h - 1, vorn_color_black);
}

void vorn_automap::on_focus(wxFocusEvent& event)
{
  // Focus goes to the main window when the hook accepts it; otherwise Skip lets default focus
  // handling run.
  if (!display_hooks().transfer_focus_main(this))
    event.Skip();
}
