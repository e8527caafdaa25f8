// Where the server's plain text goes: the display that takes server output
// now (the main display, or a popup while diverted or appended to), and the
// channel window while a channel divert is on. Received blocks ask for one
// repaint of the main display, made by the next tick.
#include "vorn_mw.h"

#include "dconfig.h"
#include "vorn_group_display.h"
#include "vorn_status_display.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_main_display.h"
#include "vorn_channel_window.h"
#include "vorn_popup_manager.h"
#include "vorn_words.h"

#include <cstdlib>
#include <cstring>

void vorn_mw::begin_socket_data()
{
  main_display->new_text = 0;
  channel_window->clear_new_text_flags();
}

void vorn_mw::end_socket_data()
{
  // The main display's repaint waits for the tick: blocks that arrive
  // between ticks share it.
  if (main_display->new_text)
    received_text_repaint_pending = 1;
  channel_window->refresh_new_text();
}

void vorn_mw::route_socket_text(const char* text, int length)
{
  if (!text || length <= 0)
    return;
  if (!diverted_to_channel) {
    current_output->display_socket_data(text, length);
    return;
  }
  // The channel window takes diverted text; the main display shows it too
  // when the tabbed channel window is off or duplicates it.
  channel_window->display_socket_data(text, length);
  if (!DConfig::GetChannelWindowEnable() || DConfig::GetChannelWindowDupe())
    main_display->display_socket_data(text, length);
}

void vorn_mw::start_channel_divert(const char* data)
{
  channel_window->set_divert_channel(data);
  diverted_to_channel = 1;
}

void vorn_mw::stop_channel_divert()
{
  channel_window->clear_divert_channel();
  diverted_to_channel = 0;
}

void vorn_mw::parse_group(const char* data) { group_display->update(data); }

void vorn_mw::append_to_popup(const char* name)
{
  vorn_ansi_display* display = popup_manager->find_display(name);
  if (!display) {
    report_no_popup();
    return;
  }
  current_output = display;
}

// The server's text fills only the popup's render list until the undivert
// shows it all at once.
void vorn_mw::divert_to_popup(const char* name)
{
  vorn_ansi_display* display = popup_manager->find_display(name);
  if (!display) {
    report_no_popup();
    return;
  }
  // A popup still diverted to would otherwise keep its text hidden for good.
  if (current_output != display && current_output->updates_suspended)
    undivert();
  current_output = display;
  display->suspend_updates();
  display->clear();
}

void vorn_mw::unappend()
{
  current_output->refresh_all();
  current_output->scroll_to_end();
  current_output = main_display;
}

void vorn_mw::undivert()
{
  current_output->refresh_all();
  const int position = current_output->scroll_position();
  current_output->resume_updates();
  current_output->scroll_to_line(position);
  current_output = main_display;
}

void vorn_mw::report_no_popup()
{
  current_output = main_display;
  main_display->reset_colors();
  main_display->append_text("\n");
  main_display->append_text("Sorry, no popup window by that name has been defined.\n");
  main_display->append_text("\n");
  main_display->refresh_all();
}

void vorn_mw::parse_hp(const char* data)
{
  if (read_hp_tag(status_display->values, data))
    status_display->refresh();
}

void vorn_mw::parse_xpp(const char* data)
{
  if (read_xpp_tag(status_display->values, data) && DConfig::GetExpDisplay())
    status_display->refresh();
}

void vorn_mw::parse_enemyhp(const char* data)
{
  const enemyhp_tag_result result = read_enemyhp_tag(status_display->values, data);
  if (result.cleared) {
    if (DConfig::GetEnemyHpbarEnable()) {
      status_display->refresh();
    } else {
      const vitals_show_flags shown = status_display->show_flags();
      status_display->set_show_flags(shown.vitals, shown.experience, false);
    }
    return;
  }
  if (!result.named)
    return;
  if (result.changed)
    status_display->refresh();
  show_vitals_display(DConfig::GetEnemyHpbarEnable() || DConfig::GetHpbarEnable() || DConfig::GetExpDisplay());
}
