// The main window's side of the layout: gathers the settings and the sizes
// the children ask for, and hands each child the rectangle that
// compute_main_layout gives it.
#include "dconfig.h"
#include "vorn_automap.h"
#include "vorn_map_frame.h"
#include "vorn_direction_buttons.h"
#include "vorn_fkey_manager.h"
#include "vorn_hint_buttons.h"
#include "vorn_glyph_font.h"
#include "vorn_group_display.h"
#include "vorn_main_display.h"
#include "vorn_theme.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_mw.h"
#include "vorn_mw_services.h"
#include "vorn_sky_display.h"
#include "vorn_status_bar.h"
#include "vorn_status_display.h"
#include "vorn_channel_window.h"
#include "vorn_popup_manager.h"
#include "startup_steps.h"

#include <wx/menu.h>

// Gathers everything compute_main_layout needs into one plain value: the client size, the size at
// the last layout, whether the player is playing, the layout settings and the sizes the children
// prefer. compute_main_layout then works from this value alone.
main_layout_input vorn_mw::layout_input() const
{
  main_layout_input in;
  const wxSize client = GetClientSize();
  in.client_width = client.GetWidth();
  in.client_height = client.GetHeight();
  in.last_width = last_width;
  in.last_height = last_height;
  in.playing = login_state == LOGIN_STATE_PLAYING;
  in.current_layout = DConfig::GetCurrentLayout();
  in.automap_display = DConfig::GetAutomapDisplay() != 0;
  in.automap_docked = DConfig::GetAutomapDocked() != 0;
  in.group_status_display = DConfig::GetGroupStatusDisplay();
  in.hint_button_enable = DConfig::GetHintButtonEnable() != 0;
  in.direction_button_enable = DConfig::GetDirectionButtonEnable() != 0;
  in.fkey_button_display = DConfig::GetFkeyButtonDisplay() != 0;
  in.popup_display = DConfig::GetPopupDisplay() != 0;
  in.status_bar = DConfig::GetStatusBar() != 0;
  in.input_height = DConfig::GetInputHeight();
  in.hpbar_enable = DConfig::GetHpbarEnable() != 0;
  in.exp_display = DConfig::GetExpDisplay() != 0;
  in.enemy_hpbar_enable = DConfig::GetEnemyHpbarEnable() != 0;
  in.channel_window_enable = DConfig::GetChannelWindowEnable() != 0;
  in.channel_window_height = DConfig::GetChannelWindowHeight();
  in.direction_width = direction_buttons->preferred_width();
  in.direction_height = direction_buttons->preferred_height();
  const wxSize map_size = automap->GetClientSize();
  // The map's size enters as at least 1 in each direction; for example, a map reporting 0 by 0
  // enters as 1 by 1.
  in.automap_width = map_size.GetWidth() < 1 ? 1 : map_size.GetWidth();
  in.automap_height = map_size.GetHeight() < 1 ? 1 : map_size.GetHeight();
  in.group_height = group_display->preferred_height();
  // The function-key width is asked for at the fixed strip height, not at a height taken from the
  // window.
  in.fkey_width = vorn_fkey_manager::preferred_width(LAYOUT_STRIP_HEIGHT);
  return in;
}

// While layout is deferred, the call only marks a layout as pending, and do_pending_layout runs it
// later. Otherwise the background bitmap is updated without forcing, the rectangles are computed,
// and each child is placed.
void vorn_mw::do_layout()
{
  if (layout_deferred) {
    layout_pending = 1;
    return;
  }
  layout_pending = 0;
  update_background_bitmap(0);
  const main_layout_result r = compute_main_layout(layout_input());
  // The floating map frame gets its client size first, then the map is put at the frame's origin
  // at the computed size.
  if (r.map_frame_placed) {
    map_frame->SetClientSize(r.map_frame_width, r.map_frame_height);
    automap->set_size(0, 0, r.automap.width, r.automap.height);
  }
  // Visibility is set before the rectangles here. The rectangles are applied only to shown
  // children, so a hidden child keeps its old place.
  direction_buttons->set_shown(r.direction_shown);
  hint_buttons->set_shown(r.hint_shown);
  if (r.direction_shown)
    direction_buttons->set_rect(r.direction.x, r.direction.y, r.direction.width, r.direction.height);
  if (r.hint_shown)
    hint_buttons->set_rect(r.hint.x, r.hint.y, r.hint.width, r.hint.height);
  if (r.automap_placed)
    automap->set_size(r.automap.x, r.automap.y, r.automap.width, r.automap.height);
  if (r.group_placed) {
    group_display->set_size(r.group.x, r.group.y, r.group.width, r.group.height);
    group_display->Refresh();
  }
  fkey_manager->set_shown(r.fkey_shown);
  if (r.fkey_shown)
    fkey_manager->set_rect(r.fkey.x, r.fkey.y, r.fkey.width, r.fkey.height);
  // For the popups, and later the channel window, the rectangle is set before the shown state, so
  // a child that is being shown already has its new place.
  if (r.popup_shown)
    popup_manager->set_rect(r.popup.x, r.popup.y, r.popup.width, r.popup.height);
  popup_manager->set_shown(r.popup_shown);
  if (r.status_bar_placed) {
    status_bar->set_size(r.status_bar.x, r.status_bar.y, r.status_bar.width, r.status_bar.height);
    status_bar->refresh();
  }
  input_window->set_size(r.input.x, r.input.y, r.input.width, r.input.height);
  // All four border sides are set again on every layout.
  status_display->border_sides = VORN_SIDE_TOP | VORN_SIDE_RIGHT | VORN_SIDE_BOTTOM | VORN_SIDE_LEFT;
  // The bar flags are read from the settings on each layout, so a changed bar setting takes effect
  // here even when nothing was resized.
  status_display->set_show_flags(DConfig::GetHpbarEnable() != 0, DConfig::GetExpDisplay() != 0,
                                 DConfig::GetEnemyHpbarEnable() != 0);
  if (r.vitals_placed) {
    status_display->set_size(r.vitals.x, r.vitals.y, r.vitals.width, r.vitals.height);
    status_display->refresh();
  }
  if (r.channel_shown)
    channel_window->set_rect(r.channel.x, r.channel.y, r.channel.width, r.channel.height);
  channel_window->set_shown(r.channel_shown);
  // The main display is placed last, and following resumes after every layout.
  main_display->set_size(r.main_display.x, r.main_display.y, r.main_display.width, r.main_display.height);
  main_display->resume_follow();
}

// Does nothing unless a deferred do_layout marked a layout as pending. run_framework_iteration
// calls this on each iteration, so a deferred layout runs on the next one, followed by a full
// repaint.
void vorn_mw::do_pending_layout()
{
  if (!layout_pending)
    return;
  do_layout();
  Refresh(true);
}

// The lambdas capture this, so the main display asks the group display for its height and members
// through the window at the time of the call. Layout 0 is the only one that reparents the group
// display into the text control.
void vorn_mw::place_group_display()
{
  // The embedded arrangement puts the group display inside the main
  // display's text, which places it over the top right; the others put it
  // in the window's side column.
  main_display->docked_group = group_display;
  main_display->group_preferred_height = [this] { return group_display->preferred_height(); };
  main_display->group_has_members = [this] { return group_display->has_members(); };
  wxWindow* parent = this;
  group_display->placement = GROUP_PLACED_SIDE_COLUMN;
  if (DConfig::GetCurrentLayout() == 0) {
    parent = &main_display->text_control();
    group_display->placement = GROUP_PLACED_MAIN_DISPLAY;
  }
  // The group display is reparented only when its parent actually changes.
  if (group_display->GetParent() != parent)
    group_display->Reparent(parent);
}

// The docked map is cleared first and set again only when the map is docked in layout 0. In every
// other case the main display has no map to place over its text.
void vorn_mw::place_automap()
{
  automap->Show(DConfig::GetAutomapDisplay() != 0);
  // The main display places the map over its text in the embedded layout.
  main_display->automap_cell_size = [this] { return automap->renderer->cell_size(); };
  main_display->docked_automap = nullptr;
  if (DConfig::GetAutomapDocked()) {
    wxWindow* parent = this;
    if (DConfig::GetCurrentLayout() == 0) {
      parent = &main_display->text_control();
      main_display->docked_automap = automap;
    }
    if (automap->GetParent() != parent)
      automap->Reparent(parent);
    map_frame->Hide();
  } else {
    if (automap->GetParent() != map_frame)
      automap->Reparent(map_frame);
    const wxSize size = automap->GetSize();
    automap->set_size(0, 0, size.GetWidth(), size.GetHeight());
    map_frame->Show(DConfig::GetAutomapDisplay() != 0);
    map_frame->Refresh();
  }
}

// The map frame is shown only when the map is on and undocked; when the map is off, both the map
// and its frame are hidden.
void vorn_mw::show_automap()
{
  if (DConfig::GetAutomapDisplay()) {
    if (!DConfig::GetAutomapDocked())
      map_frame->Show();
    automap->Show();
  } else {
    automap->Hide();
    map_frame->Hide();
  }
}

// Item 69 is checked from the value read back after the set, not from flag. The layout runs
// through main_window, so it is skipped while that global is unset.
void vorn_mw::set_automap_enabled(int flag)
{
  DConfig::SetAutomapDisplay(flag);
  check_menu_item(69, DConfig::GetAutomapDisplay() != 0);
  update_map_menu();
  show_automap();
  if (main_window)
    main_window->do_layout();
}

// Themes are switched before any restyle, so every child restyles in the new theme. The bitmap is
// rebuilt with force only on request, because do_layout rebuilds it without forcing.
void vorn_mw::refresh_all_windows(bool force_background)
{
  switch_themes();
  if (force_background)
    update_background_bitmap(1);
  status_display->refresh();
  automap->relayout();
  hint_buttons->restyle();
  direction_buttons->restyle();
  fkey_manager->restyle();
  popup_manager->restyle();
  channel_window->restyle();
  do_layout();
  Refresh(true);
}

// The map and the group display are reparented before the layout, so the new rectangles apply to
// their new parents.
void vorn_mw::relayout_windows()
{
  place_automap();
  place_group_display();
  do_layout();
  Refresh(true);
}

// Items 71 to 75 are enabled only while the map display is on. An id with no item is skipped, and
// nothing happens before a menu bar exists.
void vorn_mw::update_map_menu()
{
  if (!menu_bar)
    return;
  const bool on = DConfig::GetAutomapDisplay() != 0;
  for (int id = 71; id <= 75; ++id)
    if (menu_bar->FindItem(id))
      menu_bar->Enable(id, on);
}

// A missing menu bar or item makes this a no-op.
void vorn_mw::check_menu_item(int id, bool on)
{
  if (menu_bar && menu_bar->FindItem(id))
    menu_bar->Check(id, on);
}

void vorn_mw::repaint() { Refresh(true); }

void vorn_mw::show_notice(const std::string& text) { startup_show_notice(*this, text); }

// The main font goes to the display, the input line, the channels, the settings, the popups and
// the map, in that order.
void vorn_mw::apply_main_font()
{
  main_display->change_font(main_font);
  input_window->line_edit->change_font(*main_font);
  channel_window->change_font(main_font);
  DConfig::store_main_font(*main_font);
  popup_manager->set_font(main_font);
  automap->change_font();
}

void vorn_mw::apply_button_font()
{
  DConfig::store_button_font(*button_font);
  status_bar->restyle();
  status_display->restyle();
  group_display->change_font();
  automap->change_small_font();
  hint_buttons->restyle();
  fkey_manager->restyle();
  channel_window->relayout();
  popup_manager->restyle();
}

void vorn_mw::apply_main_scrollbar_setting()
{
  main_display->show_scrollbar(DConfig::GetMwScrollbarEnable() != 0);
  main_display->resume_follow();
  // After the scrollbar is shown or hidden, the layout is forced, so the text width follows at
  // once.
  main_display->force_layout();
}

// The layout follows a zoom only once construction has finished; earlier calls just set the map's
// zoom.
void vorn_mw::set_automap_zoom(int cell_size)
{
  automap->set_zoom(cell_size);
  if (construction_finished)
    do_layout();
}
// The palette is selected first; the colour in force is then taken from it and the whole display
// repainted.
void vorn_mw::apply_font_colors(int setting)
{
  vorn_ansi_select_palette(setting);
  // The colour in force is taken again from the new palette.
  main_display->reapply_color();
  main_display->process_ansi_color();
  main_display->refresh_all();
}
void vorn_mw::show_status_bar(bool on) { status_bar->Show(on); }
void vorn_mw::show_sky_display(bool on) { status_bar->sky_display().Show(on); }
// which 0 is experience, 1 the vitals and 2 the enemy bar; the other bars keep their current
// flags. For example, which 2 with on false hides only the enemy bar, and a which outside 0 to 2
// changes nothing.
void vorn_mw::set_vitals_bar(int which, bool on)
{
  const vitals_show_flags now = status_display->show_flags();
  status_display->set_show_flags(which == 1 ? on : now.vitals, which == 0 ? on : now.experience,
                                 which == 2 ? on : now.enemy);
}
void vorn_mw::show_vitals_display(bool on) { status_display->Show(on); }
void vorn_mw::hide_group_display() { group_display->Hide(); }
// The channel window is shown only when asked for and while playing.
void vorn_mw::show_channel_window(bool on) { channel_window->set_shown(on && is_playing()); }
bool vorn_mw::start_audio() { return mw_services().start_audio(); }
void vorn_mw::stop_audio() { mw_services().stop_audio(); }
