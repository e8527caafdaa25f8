// Feeds the vitals display's readers with arbitrary data: NUL bytes split
// the input into tags, and each tag's first byte picks "hp", "xpp" or
// "enemyhp" for the rest. After every tag the state and the bar arithmetic
// it feeds must hold: experience parts largest first, an enemy name within
// its bound (and "(no enemy)" after empty data), every bar length within its
// bar and at most two tick marks (one passed, one coming) a column.
#include "panel_fuzz_support.h"
#include "vitals_bar_math.h"
#include "vitals_state.h"

#include <cstring>

namespace {

using panel_fuzz::check;

void check_bars(const vitals_state& s, int width)
{
  const int pairs[3][2] = {{s.health, s.health_max}, {s.mana, s.mana_max}, {s.move, s.move_max}};
  for (const auto& pair : pairs) {
    const int length = vitals_bar_length(pair[0], pair[1], width);
    check(length >= 0 && length <= width);
    const std::vector<vitals_tick> ticks = vitals_ticks(pair[0], pair[1], width);
    // At most one passed and one coming tick a column, whatever the maximum.
    check(ticks.size() <= 2 * size_t(width));
    for (const vitals_tick& tick : ticks)
      check(tick.offset >= 0 && tick.offset < width);
  }
  const int enemy = percent_bar_length(s.enemy_percent, width);
  check(enemy >= 0 && enemy <= width);
  for (int part : s.experience) {
    const int length = experience_part_length(part, width);
    check(length >= 0 && length <= width);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  panel_fuzz::quiet_verbose_logging();
  vitals_state state;
  for (const std::string& tag : panel_fuzz::split_tags(data, size)) {
    if (tag.empty())
      continue;
    const char* body = tag.c_str() + 1;
    const int which = static_cast<uint8_t>(tag[0]) % 3;
    if (which == 0) {
      read_hp_tag(state, body);
    } else if (which == 1) {
      read_xpp_tag(state, body);
      for (int i = 1; i < VITALS_EXPERIENCE_PARTS; ++i)
        check(state.experience[i - 1] >= state.experience[i]);
    } else {
      const enemyhp_tag_result result = read_enemyhp_tag(state, body);
      if (result.cleared)
        check(state.enemy_percent == -1 && std::strcmp(state.enemy_name.text, "(no enemy)") == 0);
    }
    check(state.enemy_name.length < VORN_FIXED_STRING_SIZE &&
          int(std::strlen(state.enemy_name.text)) == state.enemy_name.length);
    // The bar widths a vitals display can have, from a sliver to a wide one.
    const int width = static_cast<uint8_t>(tag[0]) * 4;
    check_bars(state, width);
  }
  return 0;
}
