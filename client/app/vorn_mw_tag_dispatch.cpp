// The server's tags: one table of tag words in the order they are tried,
// each with the main window's action.
#include "vorn_mw.h"
#include "vorn_mw_tag_table.h"
#include "vorn_status_bar.h"

#include "dconfig.h"
#include "vorn_status_display.h"
#include "dirs_tag.h"
#include "vorn_direction_buttons.h"
#include "vorn_fkey_manager.h"
#include "vorn_hint_buttons.h"
#include "vorn_automap.h"
#include "vorn_ansi_display.h"
#include "vorn_clock.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_soundpack.h"
#include "vorn_words.h"
#include "vorn_popup_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// data is all length bytes of the tag: the parser drops a tag holding a NUL,
// so an action may read it as text without losing any of it.
typedef void (*tag_action)(vorn_mw& window, const char* tag_word, const char* data, int length);

void login_tag(vorn_mw& w, const char*, const char* data, int) { w.handle_login_tag(data); }
void dirs_tag(vorn_mw& w, const char*, const char* data, int) { w.handle_dirs_tag(data); }
void map_tag(vorn_mw& w, const char*, const char* data, int length) { w.automap->renderer->map_data(data, length); }
void walkfail_tag(vorn_mw& w, const char*, const char* data, int) { w.automap->renderer->walk_fail(data); }
void areaname_tag(vorn_mw& w, const char*, const char* data, int) { w.automap->set_area_name(data); }
void combat_tag(vorn_mw& w, const char*, const char* data, int) { w.automap->set_combat(data); }
void ncombat_tag(vorn_mw& w, const char*, const char* data, int)
{
  w.automap->clear_combat(data);
  w.parse_enemyhp("");
}
// set_uuid saves, and only when the identifier changed.
void uuid_tag(vorn_mw&, const char*, const char* data, int) { DConfig::set_uuid(data); }
void bclear_tag(vorn_mw& w, const char*, const char*, int) { w.hint_buttons->reset_all(); }
void enemyhp_tag(vorn_mw& w, const char*, const char* data, int) { w.parse_enemyhp(data); }
void group_tag(vorn_mw& w, const char*, const char* data, int) { w.parse_group(data); }
void xpp_tag(vorn_mw& w, const char*, const char* data, int) { w.parse_xpp(data); }
void event_tag(vorn_mw& w, const char*, const char* data, int) { w.handle_event_tag(data); }
void hp_tag(vorn_mw& w, const char*, const char* data, int) { w.parse_hp(data); }
void sound_tag(vorn_mw&, const char*, const char* data, int)
{
  if (DConfig::GetSystemAudio())
    vorn_soundpack::parse_audio_tag(data);
}
void window_create_tag(vorn_mw& w, const char*, const char* data, int) { w.popup_manager->create_window(data); }
void append_tag(vorn_mw& w, const char*, const char* data, int) { w.append_to_popup(data); }
void unappend_tag(vorn_mw& w, const char*, const char*, int) { w.unappend(); }
void chdiv_tag(vorn_mw& w, const char*, const char* data, int) { w.start_channel_divert(data); }
void chudiv_tag(vorn_mw& w, const char*, const char*, int) { w.stop_channel_divert(); }
void divert_tag(vorn_mw& w, const char*, const char* data, int) { w.divert_to_popup(data); }
void undivert_tag(vorn_mw& w, const char*, const char*, int) { w.undivert(); }
// The server's configuration words. They are never taken for the client's
// own "//" control commands: only what the user types, and the client's own
// menus and dialogs, may run those.
void config_tag(vorn_mw& w, const char*, const char* data, int) { w.config_cmd_process(data); }
void skystate_tag(vorn_mw& w, const char*, const char* data, int) { w.status_bar->update_sky_display(data); }
void icons_tag(vorn_mw& w, const char*, const char* data, int) { w.status_bar->set_icons(data); }

struct tag_row {
  const char* word;
  tag_action action;
};

// Tried in this order; the first whole, case-sensitive match runs.
const tag_row tag_table[] = {
    {"login", login_tag},
    {"map", map_tag},
    {"walkfail", walkfail_tag},
    {"dirs", dirs_tag},
    {"areaname", areaname_tag},
    {"combat", combat_tag},
    {"ncombat", ncombat_tag},
    {"uuid", uuid_tag},
    {"enemyhp", enemyhp_tag},
    {"group", group_tag},
    {"xpp", xpp_tag},
    {"event", event_tag},
    {"hp", hp_tag},
    {"sound", sound_tag},
    {"bclear", bclear_tag},
    {"window_create", window_create_tag},
    {"append", append_tag},
    {"unappend", unappend_tag},
    {"chdiv", chdiv_tag},
    {"chudiv", chudiv_tag},
    {"divert", divert_tag},
    {"undivert", undivert_tag},
    {"config", config_tag},
    {"skystate", skystate_tag},
    {"icons", icons_tag},
};

// "bf3" and "b12": a prefix and a number above 0.
bool numbered_word(const char* tag_word, const char* prefix)
{
  const size_t n = std::strlen(prefix);
  return std::strncmp(tag_word, prefix, n) == 0 && std::strtol(tag_word + n, nullptr, 10) > 0;
}

// text is the server's (a tag word or data): quoted, not copied whole.
void warn(const char* format, const char* text)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf(format, vorn_log_quote(text).text());
}

}  // namespace

const char* const* vorn_mw_tag_words(int* count)
{
  static const char* words[sizeof tag_table / sizeof tag_table[0]];
  for (size_t i = 0; i < sizeof tag_table / sizeof tag_table[0]; ++i)
    words[i] = tag_table[i].word;
  *count = static_cast<int>(sizeof tag_table / sizeof tag_table[0]);
  return words;
}

void vorn_mw::process_tagged_data(const char* tag_word, const char* data, int length)
{
  if (!tag_word)
    return;
  if (!data) {
    data = "";
    length = 0;
  }
  for (const tag_row& row : tag_table) {
    if (std::strcmp(tag_word, row.word) == 0) {
      row.action(*this, tag_word, data, length);
      return;
    }
  }
  if (numbered_word(tag_word, "bf")) {
    fkey_manager->setup_button(tag_word, data);
    return;
  }
  if (numbered_word(tag_word, "b")) {
    hint_buttons->setup_button(tag_word, data);
    return;
  }
  warn("Warning in vorn_mw::process_tagged_data(), no handler for tag '%s'.\n", tag_word);
}

void vorn_mw::handle_login_tag(const char* data)
{
  if (data && data[0]) {
    vorn_fixed_string name;
    for (const char* p = data; *p && *p != '\n'; ++p)
      name.append_char(*p);
    vorn_fixed_string title("Yorvane - Player ");
    title.append(name.text);
    // Byte by byte: a name from the server need not be valid UTF-8, and one
    // that is not must still name the window.
    SetTitle(wxString::From8BitData(title.text));
    DConfig::select_for_player(name.text);
  }
  login_time = static_cast<int>(vorn_gettimeofday_seconds());
  login_state = LOGIN_STATE_PLAYING;
  select_input_history(2);
  show_automap();
  fkey_manager->set_active_all(1);
  show_status_bar(DConfig::GetStatusBar() != 0);
  show_sky_display(DConfig::GetSkyBar() != 0);
  show_vitals_display(DConfig::GetHpbarEnable() || DConfig::GetExpDisplay());
  status_display->set_show_flags(DConfig::GetHpbarEnable() != 0, DConfig::GetExpDisplay() != 0,
                                 DConfig::GetEnemyHpbarEnable() != 0);
  input_echo_on();
  do_layout();
  Refresh(true);
  client_status_changed = 1;
}

void vorn_mw::handle_dirs_tag(const char* data)
{
  const dirs_tag_data tag = parse_dirs_tag(data);
  if (tag.switch_word == DIRS_SWITCH_ON)
    direction_buttons->enable_all();
  else if (tag.switch_word == DIRS_SWITCH_OFF)
    direction_buttons->disable_all();
  else
    warn("Warning in vorn_mw::process_tagged_data(), bad dirs string '%s'.\n", data);
  if (tag.exits_given) {
    direction_exits = tag.exits;
    direction_buttons->set_exits(tag.exits);
    automap->renderer->set_exits(tag.exits);
  }
}

void vorn_mw::handle_event_tag(const char* data)
{
  if (same_word(data, "colorflash")) {
    if (DConfig::GetColorflashEnable())
      current_output->text_control().parse_colorflash(next_arg(data));
    return;
  }
  if (std::strcmp(data, "tvpong") == 0) {
    // A pong answers the one ping outstanding; one that answers none (sent
    // twice, or before any ping) has no time to show.
    if (ping_sent_time <= 0) {
      warn("Warning in vorn_mw::process_tagged_data(), got event '%s' with no ping outstanding.\n", data);
      return;
    }
    const int64_t elapsed_ms = (vorn_gettimeofday_useconds() - ping_sent_time) / 1000;
    ping_sent_time = 0;
    last_ping_ms = static_cast<int>(std::clamp<int64_t>(elapsed_ms, 0, STATUS_BAR_PING_MAX_MS));
    status_bar->add_ping_sample(last_ping_ms);
    refresh_status_bar();
  } else if (std::strcmp(data, "newcreate") == 0) {
    login_state = LOGIN_STATE_CREATING;
  } else if (std::strcmp(data, "logoff") == 0) {
    login_state = LOGIN_STATE_LOGGING_OFF;
  } else {
    warn("Warning in vorn_mw::process_tagged_data(), got unhandled event '%s'.\n", data);
  }
}
