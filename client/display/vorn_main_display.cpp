/*
 * Lays the docked automap and group display over the top right of the main display's text each
 * time the display lays out. The base layout runs again only when the scrollbar setting changed or
 * the window was resized. The automap keeps its size and is inset from the top and right by twice
 * its cell size. The group display goes under the automap when the automap is shown, else 10
 * pixels from the top; without a docked automap it is one fifth of the width wide.
 */
#include "vorn_main_display.h"

#include <algorithm>

#include "vorn_display_hooks.h"

vorn_main_display::vorn_main_display(wxWindow* parent, wxWindowID id, const wxString& name)
    : vorn_ansi_display(parent, id, name)
{
  set_byte_limit(VORN_MAIN_DISPLAY_BYTE_LIMIT);
}

void vorn_main_display::line_complete(const char*) {}

void vorn_main_display::layout(bool resized)
{
  vorn_display_hooks& hooks = display_hooks();
  const int setting = hooks.GetMwScrollbarEnable();
  // scrollbar_shown remembers the last setting, so an unchanged setting and no resize skip the
  // base layout.
  if (scrollbar_shown != setting || resized) {
    scrollbar_shown = setting;
    vorn_ansi_display::layout(resized);
  }
  vorn_textctrl& text = text_control();
  const int W = text.GetSize().GetWidth();
  // With no cell-size getter the inset is 0; a cell size of 4 puts the automap 8 pixels below the
  // top and 8 from the right edge.
  const int c = 2 * (automap_cell_size ? automap_cell_size() : 0);
  int group_x = W - W / 5 - 10;
  int group_y = 10;
  int group_w = W / 5;
  if (docked_automap && docked_automap->GetParent() == &text) {
    const wxSize size = docked_automap->GetSize();
    docked_automap->SetSize(W - size.GetWidth() - c, c, size.GetWidth(), size.GetHeight());
    group_x = W - size.GetWidth() - c;
    group_w = size.GetWidth();
    // The automap is shown only while login_state is 2 and its display setting is on.
    const bool shown = hooks.login_state() == 2 && hooks.GetAutomapDisplay();
    docked_automap->Show(shown);
    if (shown)
      group_y = c + size.GetHeight() + 10;
  }
  if (docked_group && docked_group->GetParent() == &text) {
    const bool members = group_has_members && group_has_members();
    docked_group->Show(hooks.GetGroupStatusDisplay() != 0 && members);
    const int height = group_preferred_height ? group_preferred_height() : 1;
    docked_group->set_size(group_x, group_y, group_w, height);
  }
}
