/*
 * Draws the vitals strip in one of two looks chosen by mode. In mode 0, layout measures labels in
 * the large button font into a stored vitals layout, which both the repaint and the tooltip lookup
 * read. Modes 1 and 2 copy the same values into a one-row group member and draw it with the group
 * display's painter. The show flags decide what the layout holds, and changing any of them forces
 * a new layout. Tooltips are set only when the text under the mouse changes.
 */
#include "vorn_status_display.h"

#include "group_member_drawing.h"
#include "vitals_drawing.h"
#include "vorn_glyph_font.h"
#include "vorn_group_display.h"

wxBEGIN_EVENT_TABLE(vorn_status_display, vorn_status_window)
  EVT_MOUSE_EVENTS(vorn_status_display::on_mouse)
wxEND_EVENT_TABLE()

vorn_status_display::vorn_status_display(wxWindow* parent, wxWindowID id, const wxString& name)
    : vorn_status_window(parent, id, name)
{
  reset();
}

void vorn_status_display::reset()
{
  values.reset();
  Hide();
}

void vorn_status_display::set_show_flags(bool vitals, bool experience, bool enemy)
{
  // The old flags are read before the change, so a new layout is forced only when one of them
  // actually differs.
  const vitals_show_flags before = show_flags();
  values.show_vitals = vitals;
  values.show_experience = experience;
  values.show_enemy = enemy;
  if (before.vitals != vitals || before.experience != experience || before.enemy != enemy)
    force_layout();
}

vitals_show_flags vorn_status_display::show_flags() const
{
  return vitals_show_flags{values.show_vitals != 0, values.show_experience != 0, values.show_enemy != 0};
}

void vorn_status_display::layout(bool)
{
  // In other modes, or without the font, the previous layout is left as it was.
  if (mode != 0 || !button_font_large)
    return;
  const wxSize size = GetClientSize();
  const vorn_glyph_font& font = *button_font_large;
  compute_vitals_layout(size.GetWidth(), size.GetHeight(), show_flags(),
                        [&font](const char* text) {
                          // Each text starts at 0 by 0 before the font fills in its size.
                          vitals_text_size measured{0, 0};
                          font.GetTextExtent(text, &measured.width, &measured.height);
                          return measured;
                        },
                        &layout_);
}

void vorn_status_display::set_mode(int new_mode)
{
  mode = new_mode;
  // The bar layout is kept only while the bars are shown: coming back to
  // them needs a fresh one.
  force_layout();
  refresh_window(this);
}

void vorn_status_display::render_health_chart(vorn_bitmap& bitmap) const
{
  const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
  vorn_group_member row;
  row.kind = GROUP_ROW_MEMBER;
  // Only health, mana and movement are copied; the row's other values keep their defaults.
  row.values[GROUP_HEALTH] = values.health;
  row.values[GROUP_HEALTH_MAX] = values.health_max;
  row.values[GROUP_MANA] = values.mana;
  row.values[GROUP_MANA_MAX] = values.mana_max;
  row.values[GROUP_MOVE] = values.move;
  row.values[GROUP_MOVE_MAX] = values.move_max;
  row.text.append("Health");
  // The mode doubles as the row's placement: 1 fills from the left, 2 from
  // the right.
  vorn_group_display::draw_member(row, bitmap, 1, 1, w - 2, h - 2, mode);
  bitmap.DrawBorder(group_border_colour(), w, h);
}

void vorn_status_display::repaint_internal(vorn_bitmap& bitmap)
{
  bitmap.Clear(vorn_color_black);
  if (mode == 1 || mode == 2) {
    render_health_chart(bitmap);
    return;
  }
  // Any mode other than 0, 1 or 2 leaves only the black background.
  if (mode != 0 || !button_font_large)
    return;
  if (border_sides != 0)
    draw_border(bitmap, bitmap.GetWidth(), bitmap.GetHeight());
  draw_vitals_content(bitmap, values, layout_, *button_font_large);
}

const char* vorn_status_display::tooltip_at(int x, int y) const
{
  return vitals_tooltip_at(show_flags(), layout_, x, y);
}

void vorn_status_display::on_mouse(wxMouseEvent& event)
{
  // Skip comes first, so the event carries on whatever happens to the tooltip.
  event.Skip();
  const char* tooltip = tooltip_at(event.GetX(), event.GetY());
  // Tooltips are static strings, so a pointer comparison is enough to spot a change.
  if (tooltip == tooltip_)
    return;
  tooltip_ = tooltip;
  if (tooltip)
    SetToolTip(tooltip);
  else
    UnsetToolTip();
}
