/*
 * Builds the looks of a channel's tab and of the page buttons, and turns left presses into calls
 * on the channel window. A tab's look comes from two flags, selected and unseen text, which
 * show_state maps to three button states. The tab and its inner page button always change state
 * together. A page button that carries a channel asks the window to move that channel to the other
 * page; one without a channel is the window's own page switch.
 */
#include "vorn_channel_tab.h"

#include "vorn_channel_window.h"
#include "vorn_theme.h"

#include <algorithm>

namespace {

const vorn_rgb grey128{128, 128, 128};
const vorn_rgb grey192{192, 192, 192};

}  // namespace

// The image button's mouse handler never runs for these buttons: their
// tables chain straight to the embedded window's.
wxBEGIN_EVENT_TABLE(vorn_channel_page_button, vorn_embedded_window)
  EVT_MOUSE_EVENTS(vorn_channel_page_button::on_mouse)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(vorn_channel_tab, vorn_embedded_window)
  EVT_MOUSE_EVENTS(vorn_channel_tab::on_mouse)
wxEND_EVENT_TABLE()

vorn_channel_page_button::vorn_channel_page_button(wxWindow* parent, wxWindowID id, vorn_channel_window* owner)
    : vorn_text_button(parent, id), owner(owner)
{
}

void vorn_channel_page_button::build_bitmaps()
{
  if (!current_button_theme)
    return;
  const vorn_button_theme& t = *current_button_theme;
  const wxSize size = GetSize();
  // Sizes are held to at least 1 so that a window not yet sized still gets a valid bitmap.
  const int w = std::max(size.GetWidth(), 1), h = std::max(size.GetHeight(), 1);
  vorn_bitmap work(w, h);
  work.Clear(t[VORN_THEME_HIGHLIGHT_FILL]);
  work.DrawBorder(vorn_color_white, w, h);
  // Normal and hover share one look, a white border with a diagonal from top left; the on and
  // disabled looks use the other diagonal in grey.
  work.DrawLine(3, 3, w - 4, h - 4, vorn_color_white);
  set_normal_bitmap(work);
  set_normal_hover_bitmap(work);
  work.Clear(t[VORN_THEME_LATCHED_FILL]);
  work.DrawBorder(grey192, w, h);
  work.DrawLine(3, h - 4, w - 4, 3, grey192);
  set_on_bitmap(work);
  set_on_hover_bitmap(work);
  set_disabled_bitmap(work);
}

void vorn_channel_page_button::on_mouse(wxMouseEvent& event)
{
  if (event.GetEventType() != wxEVT_LEFT_DOWN || !owner)
    return;
  owner->page_button_pressed(channel);
}

// The page button is a child of the tab and has the channel window as owner; add_channel later
// gives both the same channel.
vorn_channel_tab::vorn_channel_tab(vorn_channel_window* window, wxWindow* parent, wxWindowID id)
    : vorn_text_button(parent, id), page_button(this, wxID_ANY, window), owner(window)
{
}

void vorn_channel_tab::build_bitmaps()
{
  if (!current_button_theme)
    return;
  const vorn_button_theme& t = *current_button_theme;
  const wxSize size = GetSize();
  const int w = std::max(size.GetWidth(), 1), h = std::max(size.GetHeight(), 1);
  vorn_bitmap work(w, h);
  // The three looks: background, label, then the open-bottom border.
  auto draw = [&](const vorn_rgb& fill, const vorn_rgb& text, const vorn_rgb& border) {
    work.Clear(fill);
    draw_label(work, label(), text);
    work.DrawSideBorders(w, h, VORN_SIDE_TOP | VORN_SIDE_RIGHT | VORN_SIDE_LEFT, &border);
    // Pixels two in and one down take the border colour and the outermost top corner pixels go
    // black, softening the top corners.
    work.SetPixel(2, 1, border);
    work.SetPixel(w - 3, 1, border);
    work.SetPixel(0, 0, vorn_color_black);
    work.SetPixel(w - 1, 0, vorn_color_black);
  };
  // NORMAL is the selected look, ON with a red label the unseen-text look, and DISABLED with a
  // grey label any other tab.
  draw(t[VORN_THEME_HIGHLIGHT_FILL], t[VORN_THEME_HIGHLIGHT_LABEL], vorn_color_white);
  set_normal_bitmap(work);
  set_normal_hover_bitmap(work);
  draw(t[VORN_THEME_LATCHED_FILL], vorn_color_red, grey128);
  set_on_bitmap(work);
  set_on_hover_bitmap(work);
  draw(t[VORN_THEME_LATCHED_FILL], grey192, grey128);
  set_disabled_bitmap(work);
}

void vorn_channel_tab::set_size(int x, int y, int w, int h)
{
  vorn_text_button::set_size(x, y, w, h);
  page_button.set_size(w - h + 2, 3, h - 3, h - 3);
}

void vorn_channel_tab::resize(int w, int h)
{
  vorn_text_button::resize(w, h);
  page_button.set_size(w - h + 2, 3, h - 6, h - 6);
}

void vorn_channel_tab::set_both_states(int value)
{
  set_state(value);
  page_button.set_state(value);
}

void vorn_channel_tab::reset_state() { set_both_states(VORN_BUTTON_NORMAL); }

void vorn_channel_tab::set_new_text(int flag)
{
  // An unchanged flag returns early, so a repeated call does not redraw.
  if (flag == new_text)
    return;
  new_text = flag;
  show_state();
}

void vorn_channel_tab::set_selected(int flag)
{
  if (flag == selected)
    return;
  selected = flag;
  show_state();
}

void vorn_channel_tab::show_state()
{
  // Selection wins over unseen text: a selected tab that gets new text keeps the selected look.
  if (selected)
    reset_state();
  else
    set_both_states(new_text ? VORN_BUTTON_ON : VORN_BUTTON_DISABLED);
}

void vorn_channel_tab::on_mouse(wxMouseEvent& event)
{
  if (event.GetEventType() != wxEVT_LEFT_DOWN || !owner)
    return;
  owner->tab_pressed(this);
}
