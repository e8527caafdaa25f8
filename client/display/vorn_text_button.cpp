/*
 * Builds a text button's five state bitmaps from the current button theme, drawing a centred label
 * on each. The label, the highlight flag and a resize each redraw all five, and nothing is drawn
 * while no theme is set. The command button also keeps a command and its origin. A click hands the
 * command to the display hooks only while the button is enabled, and always calls the hooks' focus
 * transfer and display unlock afterwards.
 */
#include "vorn_text_button.h"

#include <algorithm>
#include <cstring>

#include "vorn_display_hooks.h"
#include "vorn_glyph_font.h"
#include "vorn_theme.h"

namespace {

void copy_limited(char* dest, const char* source)
{
  // A null source copies as an empty string, and strnlen caps the copy at VORN_BUTTON_TEXT_MAX so
  // it and its NUL fit the MAX + 1 arrays; longer text is cut.
  if (!source)
    source = "";
  size_t n = strnlen(source, VORN_BUTTON_TEXT_MAX);
  std::memcpy(dest, source, n);
  dest[n] = 0;
}

}  // namespace

vorn_text_button::vorn_text_button(wxWindow* parent, wxWindowID id) : vorn_image_button(parent, id) {}

void vorn_text_button::set_label(const char* text)
{
  copy_limited(label_, text);
  build_bitmaps();
}

void vorn_text_button::set_highlight(int flag)
{
  highlight = flag;
  build_bitmaps();
}

void vorn_text_button::layout(bool resized)
{
  // Only a size change alters the bitmaps, so a plain layout keeps them.
  if (resized)
    build_bitmaps();
}

void vorn_text_button::draw_label(vorn_bitmap& bitmap, const char* text, const vorn_rgb& colour)
{
  // Nothing is drawn before the large button font exists.
  if (!button_font_large || !text)
    return;
  const int w = GetSize().GetWidth();
  const int h = GetSize().GetHeight();
  // n is the count of characters that fit the width; the cap of 254 keeps it and its NUL inside
  // `shown`.
  int n = vorn_bitmap::fit_text_to_width(*button_font_large, text, w);
  char shown[256];
  n = std::min(n, 254);
  std::memcpy(shown, text, size_t(n));
  shown[n] = 0;
  int tw = 0, th = 0;
  button_font_large->GetTextExtent(shown, &tw, &th);
  // Centred on both axes, and text larger than the button starts at 0 so its head stays visible:
  // width 100 and text 40 wide give x 30.
  const int x = tw / 2 > w / 2 ? 0 : w / 2 - tw / 2;
  const int y = th / 2 > h / 2 ? 0 : h / 2 - th / 2;
  bitmap.DrawTextTransparent(*button_font_large, shown, x, y, colour);
}

void vorn_text_button::build_bitmaps()
{
  const vorn_button_theme* theme = current_button_theme;
  // With no theme the earlier bitmaps stay as they were.
  if (!theme)
    return;
  const vorn_button_theme& t = *theme;
  const wxSize size = GetSize();
  // At least one pixel each way, so a button not yet sized still gets bitmaps.
  vorn_bitmap work(std::max(size.GetWidth(), 1), std::max(size.GetHeight(), 1));
  const int w = work.GetWidth(), h = work.GetHeight();

  // The on states use the latched theme entries while toggle is set and the pressed ones
  // otherwise, both with a sunken bevel.
  if (toggle) {
    draw_state_background(work, t[VORN_THEME_LATCHED_FILL], t[VORN_THEME_LATCHED_FILL], VORN_BEVEL_SUNKEN);
    draw_label(work, label_, t[VORN_THEME_LATCHED_LABEL]);
  } else {
    draw_state_background(work, t[VORN_THEME_PRESSED_FILL], t[VORN_THEME_PRESSED_FILL], VORN_BEVEL_SUNKEN);
    draw_label(work, label_, t[VORN_THEME_PRESSED_LABEL]);
  }
  set_on_bitmap(work);

  // Each hover state repeats its state's fill and label and adds a border.
  if (toggle) {
    draw_state_background(work, t[VORN_THEME_LATCHED_HOVER_FILL], t[VORN_THEME_LATCHED_HOVER_FILL],
                          VORN_BEVEL_SUNKEN);
    work.DrawBorder(t[VORN_THEME_LATCHED_HOVER_BORDER], w, h);
    draw_label(work, label_, t[VORN_THEME_LATCHED_HOVER_LABEL]);
  } else {
    draw_state_background(work, t[VORN_THEME_PRESSED_FILL], t[VORN_THEME_PRESSED_FILL], VORN_BEVEL_SUNKEN);
    work.DrawBorder(t[VORN_THEME_PRESSED_BORDER], w, h);
    draw_label(work, label_, t[VORN_THEME_PRESSED_LABEL]);
  }
  set_on_hover_bitmap(work);

  // The normal states take the highlight colours while highlight is set, which it is by default.
  if (highlight) {
    draw_state_background(work, t[VORN_THEME_HIGHLIGHT_FILL], t[VORN_THEME_HIGHLIGHT_FILL], VORN_BEVEL_RAISED);
    draw_label(work, label_, t[VORN_THEME_HIGHLIGHT_LABEL]);
  } else {
    draw_state_background(work, t[VORN_THEME_NORMAL_FILL], t[VORN_THEME_NORMAL_FILL], VORN_BEVEL_RAISED);
    draw_label(work, label_, t[VORN_THEME_NORMAL_LABEL]);
  }
  set_normal_bitmap(work);

  if (highlight) {
    draw_state_background(work, t[VORN_THEME_HIGHLIGHT_HOVER_FILL], t[VORN_THEME_HIGHLIGHT_HOVER_FILL],
                          VORN_BEVEL_RAISED);
    work.DrawBorder(t[VORN_THEME_HIGHLIGHT_HOVER_BORDER], w, h);
    draw_label(work, label_, t[VORN_THEME_HIGHLIGHT_HOVER_LABEL]);
  } else {
    draw_state_background(work, t[VORN_THEME_NORMAL_HOVER_FILL], t[VORN_THEME_NORMAL_HOVER_FILL],
                          VORN_BEVEL_RAISED);
    work.DrawBorder(t[VORN_THEME_NORMAL_HOVER_BORDER], w, h);
    draw_label(work, label_, t[VORN_THEME_NORMAL_HOVER_LABEL]);
  }
  set_normal_hover_bitmap(work);

  // The disabled bitmap ignores both toggle and highlight.
  draw_state_background(work, t[VORN_THEME_DISABLED_FILL], t[VORN_THEME_DISABLED_FILL], VORN_BEVEL_RAISED);
  draw_label(work, label_, t[VORN_THEME_DISABLED_LABEL]);
  set_disabled_bitmap(work);
}

wxBEGIN_EVENT_TABLE(vorn_command_button, vorn_text_button)
  EVT_BUTTON(wxID_ANY, vorn_command_button::on_click)
wxEND_EVENT_TABLE()

vorn_command_button::vorn_command_button(wxWindow* parent) : vorn_text_button(parent, wxID_ANY)
{
  // A new command button is disabled and blank until set.
  set_enabled(false);
  set_label("");
}

void vorn_command_button::reset()
{
  set_label("");
  command_[0] = 0;
  // A cleared button goes back to the server origin, so no earlier origin stays with an empty
  // command.
  origin_ = COMMAND_FROM_SERVER;
  set_enabled(false);
}

void vorn_command_button::set(const char* label, const char* command, bool enabled, command_origin origin)
{
  set_label(label);
  copy_limited(command_, command);
  origin_ = origin;
  set_enabled(enabled);
}

void vorn_command_button::on_click(wxCommandEvent&)
{
  vorn_display_hooks& hooks = display_hooks();
  // A disabled button sends nothing but still moves focus and unlocks the display.
  if (state != VORN_BUTTON_DISABLED)
    hooks.process_input_command(command_, 1, origin_);
  hooks.transfer_focus_main(this);
  hooks.display_unlock();
}
