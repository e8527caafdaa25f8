// Where the server's plain text goes: the display that takes server output
// now (the main display, or a popup while diverted or appended to), and the
// channel window while a channel divert is on. Received blocks ask for one
// repaint of the main display, made by the next tick.
#include "vorn_mw.h"

#include "dconfig.h"
#include "vitals_pending.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_main_display.h"
#include "vorn_words.h"

#include <cstdlib>
#include <cstring>

vitals_values& vitals()
{
  static vitals_values values;
  return values;
}

void reset_vitals_values()
{
  const vitals_values fresh;
  vitals_values& v = vitals();
  const int redraws = v.redraws;
  v.hp = fresh.hp;
  v.hp_max = fresh.hp_max;
  v.mana = fresh.mana;
  v.mana_max = fresh.mana_max;
  v.move = fresh.move;
  v.move_max = fresh.move_max;
  std::memset(v.exp, 0, sizeof v.exp);
  v.enemy_percent = -1;
  v.enemy_name.clear();
  v.enemy_name.append("(no enemy)");
  v.redraws = redraws + 1;
}

void vorn_mw::begin_socket_data() { main_display->new_text = 0; }

// The repaint waits for the tick: blocks that arrive between ticks share it.
void vorn_mw::end_socket_data()
{
  if (main_display->new_text)
    received_text_repaint_pending = 1;
}

void vorn_mw::route_socket_text(const char* text, int length)
{
  if (!text || length <= 0)
    return;
  if (!diverted_to_channel) {
    current_output->display_socket_data(text, length);
    return;
  }
  // The channel window (not built yet) takes diverted text; the main display
  // shows it too when the tabbed channel window is off or duplicates it.
  if (!DConfig::GetChannelWindowEnable() || DConfig::GetChannelWindowDupe())
    main_display->display_socket_data(text, length);
}

void vorn_mw::start_channel_divert(const char*) { diverted_to_channel = 1; }

void vorn_mw::stop_channel_divert() { diverted_to_channel = 0; }

void vorn_mw::parse_group(const char* data)
{
  if (vorn_debug_level > 2)
    vorn_client_debug_printf("Tag 'group' for a panel not built yet, data '%s'.\n", data ? data : "(null)");
}

// Popup windows are not built yet: no popup name is known yet, so every
// divert and append reports the missing popup and text stays on the main
// display.
void vorn_mw::append_to_popup(const char*) { report_no_popup(); }

void vorn_mw::divert_to_popup(const char*) { report_no_popup(); }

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

namespace {

// The numbers of a vitals tag, read with strtol word by word; how many were
// read before the data ended.
int read_numbers(const char* data, int* out, int limit)
{
  int count = 0;
  const char* at = data;
  while (at && count < limit) {
    while (vorn_is_word_separator(*at))
      ++at;
    if (!*at)
      break;
    out[count++] = static_cast<int>(std::strtol(at, nullptr, 10));
    at = next_arg(at);
  }
  return count;
}

void redraw_vitals() { ++vitals().redraws; }

}  // namespace

void vorn_mw::parse_hp(const char* data)
{
  if (!data)
    return;
  vitals_values& v = vitals();
  int* fields[6] = {&v.hp, &v.hp_max, &v.mana, &v.mana_max, &v.move, &v.move_max};
  int numbers[6];
  const int count = read_numbers(data, numbers, 6);
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    changed = changed || *fields[i] != numbers[i];
    *fields[i] = numbers[i];
  }
  if (count == 6 && changed)
    redraw_vitals();
}

void vorn_mw::parse_xpp(const char* data)
{
  vitals_values& v = vitals();
  int numbers[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  read_numbers(data ? data : "", numbers, 8);
  bool changed = false;
  for (int i = 0; i < 8; ++i) {
    changed = changed || v.exp[i] != numbers[i];
    v.exp[i] = numbers[i];
  }
  // Largest part first.
  for (int i = 1; i < 8; ++i)
    for (int j = i; j > 0 && v.exp[j] > v.exp[j - 1]; --j)
      std::swap(v.exp[j], v.exp[j - 1]);
  if (DConfig::GetExpDisplay() && changed)
    redraw_vitals();
}

void vorn_mw::parse_enemyhp(const char* data)
{
  vitals_values& v = vitals();
  if (!data || !data[0]) {
    v.enemy_percent = -1;
    v.enemy_name.clear();
    v.enemy_name.append("(no enemy)");
    if (DConfig::GetEnemyHpbarEnable())
      redraw_vitals();
    else
      v.show_enemy_bar = 0;
    return;
  }
  const int percent = static_cast<int>(std::strtol(data, nullptr, 10));
  const int old_percent = v.enemy_percent;
  v.enemy_percent = percent;
  const char* name = next_arg(data);
  if (!name)
    return;
  vorn_fixed_string fresh(name);
  const bool changed = std::strcmp(fresh.text, v.enemy_name.text) != 0 || percent != old_percent;
  v.enemy_name = fresh;
  if (changed)
    redraw_vitals();
  const bool show = DConfig::GetEnemyHpbarEnable() || DConfig::GetHpbarEnable() || DConfig::GetExpDisplay();
  show_vitals_display(show);
}
