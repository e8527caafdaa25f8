/*
 * Drives one function-key button: its caption F<n>, an optional label wrapped into two lines to
 * fit the button's width, and its bitmaps for each button state. set and layout both rewrap the
 * label and rebuild the bitmaps, since the wrap depends on the current width. The active flag
 * decides whether the label lines are drawn in the normal, hover and disabled looks. A click sends
 * the key's word only while the player is in the game.
 */
#include "vorn_fkey_button.h"

#include "fkey_label_wrap.h"
#include "vorn_display_hooks.h"
#include "vorn_glyph_font.h"
#include "vorn_theme.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

wxBEGIN_EVENT_TABLE(vorn_fkey_button, vorn_image_button)
  EVT_BUTTON(wxID_ANY, vorn_fkey_button::on_click)
wxEND_EVENT_TABLE()

vorn_fkey_button::vorn_fkey_button(wxWindow* parent, int number) : vorn_image_button(parent, number), number(number)
{
  set(nullptr, 0);
}

void vorn_fkey_button::set(const char* label, int flag)
{
  if (!label)
    label = "";
  // At most FKEY_LABEL_MAX bytes are copied before the terminator, so a longer label is cut.
  const size_t n = strnlen(label, FKEY_LABEL_MAX);
  std::memcpy(label_, label, n);
  label_[n] = 0;
  // Key 3 gives the word "f03" and the caption "F3".
  std::snprintf(command_, sizeof command_, "f%02d", number);
  char text[16];
  std::snprintf(text, sizeof text, "F%d", number);
  caption.clear();
  caption.append(text);
  active = flag;
  line1.clear();
  line2.clear();
  // An empty label leaves both lines empty without calling the wrapper.
  if (label_[0])
    wrap_label(label_);
  build_bitmaps();
}

void vorn_fkey_button::clear() { set(nullptr, 0); }

void vorn_fkey_button::set_active(int flag)
{
  active = flag;
  build_bitmaps();
}

void vorn_fkey_button::layout(bool)
{
  line1.clear();
  line2.clear();
  if (label_[0])
    wrap_label(label_);
  build_bitmaps();
}

void vorn_fkey_button::wrap_label(const char* label)
{
  line1.clear();
  line2.clear();
  // Without the large font both lines stay empty.
  if (!button_font_large)
    return;
  const int width = GetSize().GetWidth();
  // The wrapper asks, through this callback, how much of a text fits the button's width in the
  // large font.
  const fkey_label_lines lines = wrap_fkey_label(
      label, [width](const char* text) { return vorn_bitmap::fit_text_to_width(*button_font_large, text, width); });
  line1.append(lines.line1.c_str());
  line2.append(lines.line2.c_str());
}

// The caption always shows; the label lines only while the button is active.
void vorn_fkey_button::draw_texts(vorn_bitmap& bitmap, const vorn_rgb* label_colour)
{
  if (!button_font || !button_font_large)
    return;
  int caption_w = 0, caption_h = 0;
  button_font->GetTextExtent(caption.text, &caption_w, &caption_h);
  bitmap.DrawTextTransparent(*button_font, caption.text, 2, 2, vorn_color_white);
  if (!active || !label_colour)
    return;
  // Label lines start one pixel below the caption's height, and the second line overlaps the first
  // by one pixel.
  const int y1 = caption_h + 1;
  int line1_w = 0, line1_h = 0;
  button_font_large->GetTextExtent(line1.text, &line1_w, &line1_h);
  bitmap.DrawTextTransparent(*button_font_large, line1.text, 2, y1, *label_colour);
  bitmap.DrawTextTransparent(*button_font_large, line2.text, 2, y1 + line1_h - 1, *label_colour);
}

void vorn_fkey_button::build_bitmaps()
{
  const vorn_button_theme* theme = current_button_theme;
  if (!theme)
    return;
  const vorn_button_theme& t = *theme;
  const wxSize size = GetSize();
  vorn_bitmap work(std::max(size.GetWidth(), 1), std::max(size.GetHeight(), 1));
  const int w = work.GetWidth(), h = work.GetHeight();

  // Pressed looks the same with or without the mouse over it.
  draw_state_background(work, t[VORN_THEME_PRESSED_FILL], t[VORN_THEME_PRESSED_FILL], VORN_BEVEL_SUNKEN);
  work.DrawBorder(t[VORN_THEME_PRESSED_BORDER], w, h);
  draw_texts(work, &t[VORN_THEME_PRESSED_LABEL]);
  set_on_bitmap(work);
  set_on_hover_bitmap(work);

  // An active key shows its label in highlight colours; an inactive one shows only its caption on
  // the disabled fill.
  if (active) {
    draw_state_background(work, t[VORN_THEME_HIGHLIGHT_FILL], t[VORN_THEME_HIGHLIGHT_FILL], VORN_BEVEL_RAISED);
    draw_texts(work, &t[VORN_THEME_HIGHLIGHT_LABEL]);
  } else {
    draw_state_background(work, t[VORN_THEME_DISABLED_FILL], t[VORN_THEME_DISABLED_FILL], VORN_BEVEL_RAISED);
    draw_texts(work, nullptr);
  }
  set_normal_bitmap(work);

  if (active) {
    draw_state_background(work, t[VORN_THEME_HIGHLIGHT_HOVER_FILL], t[VORN_THEME_HIGHLIGHT_HOVER_FILL],
                          VORN_BEVEL_RAISED);
    work.DrawBorder(t[VORN_THEME_HIGHLIGHT_HOVER_BORDER], w, h);
    draw_texts(work, &t[VORN_THEME_HIGHLIGHT_HOVER_LABEL]);
  } else {
    // Hovering an inactive key shows the normal fill with the hover border, still without label
    // lines.
    draw_state_background(work, t[VORN_THEME_NORMAL_FILL], t[VORN_THEME_NORMAL_FILL], VORN_BEVEL_RAISED);
    work.DrawBorder(t[VORN_THEME_NORMAL_HOVER_BORDER], w, h);
    draw_texts(work, nullptr);
  }
  set_normal_hover_bitmap(work);

  draw_state_background(work, t[VORN_THEME_DISABLED_FILL], t[VORN_THEME_DISABLED_FILL], VORN_BEVEL_RAISED);
  // A label colour is passed here, but draw_texts still draws the label lines only while the key
  // is active.
  draw_texts(work, &t[VORN_THEME_DISABLED_LABEL]);
  set_disabled_bitmap(work);
}

// The F-key word is the client's own and is not echoed; outside the game it
// is not sent at all.
void vorn_fkey_button::on_click(wxCommandEvent&)
{
  const int playing = 2;  // the main window's login state while in the game
  vorn_display_hooks& hooks = display_hooks();
  // The word takes the typed-input path, flagged as from the user; focus goes back to the main
  // window and the display unlocks whether or not the word was sent.
  if (hooks.login_state() == playing)
    hooks.process_input_command(command_, 0, COMMAND_FROM_USER);
  hooks.transfer_focus_main(this);
  hooks.display_unlock();
}
