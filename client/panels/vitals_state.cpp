/*
 * Reads the server's "hp", "xpp" and "enemyhp" tag data into a vitals_state. Numbers are read word
 * by word with read_numbers, and each one is clamped to the int range by read_clamped_number. Each
 * reader overwrites the fields it received and reports whether the display needs redrawing. reset
 * and the constructor give the state before any tag, and read_xpp_tag calls sort_exp so the
 * drawing code can rely on parts being largest first.
 */
#include "vitals_state.h"

#include "vorn_words.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

const char* const no_enemy = "(no enemy)";

// One decimal number at text, as strtol reads it, held to the int range so
// that an oversized number from the server cannot wrap to the wrong sign.
int read_clamped_number(const char* text)
{
  // strtol gives 0 when the word has no digits. Where long is 64 bits, 5000000000 becomes INT_MAX;
  // where long is as wide as int, strtol itself saturates.
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX)
    return INT_MAX;
  if (value < INT_MIN)
    return INT_MIN;
  return static_cast<int>(value);
}

// The numbers of a tag's words, word by word; how many were read before the
// data ended.
int read_numbers(const char* data, int* out, int limit)
{
  int count = 0;
  const char* at = data;
  // Stops after limit numbers, at the end of the string, or when next_arg yields null. Extra words
  // are ignored.
  while (at && count < limit) {
    while (vorn_is_word_separator(*at))
      ++at;
    if (!*at)
      break;
    out[count++] = read_clamped_number(at);
    at = next_arg(at);
  }
  return count;
}

}  // namespace

void vitals_state::reset()
{
  // A current of -1 clamps to an empty bar, and a maximum of 1 keeps the bar arithmetic away from
  // zero.
  health = mana = move = -1;
  health_max = mana_max = move_max = 1;
  std::memset(experience, 0, sizeof experience);
  enemy_percent = -1;
  enemy_name.clear();
  enemy_name.append(no_enemy);
}

void vitals_state::sort_exp()
{
  // A descending exchange sort over eight parts: at most 28 comparisons, and equal parts are not
  // swapped.
  for (int i = 0; i < VITALS_EXPERIENCE_PARTS - 1; ++i)
    for (int j = i + 1; j < VITALS_EXPERIENCE_PARTS; ++j)
      if (experience[i] < experience[j])
        std::swap(experience[i], experience[j]);
}

bool read_hp_tag(vitals_state& state, const char* data)
{
  if (!data)
    return false;
  int* fields[6] = {&state.health, &state.health_max, &state.mana, &state.mana_max, &state.move, &state.move_max};
  int numbers[6];
  const int count = read_numbers(data, numbers, 6);
  bool changed = false;
  // Values are stored even from a short tag. Example: "120 200 50" sets health, health_max and
  // mana but returns false.
  for (int i = 0; i < count; ++i) {
    changed = changed || *fields[i] != numbers[i];
    *fields[i] = numbers[i];
  }
  return count == 6 && changed;
}

bool read_xpp_tag(vitals_state& state, const char* data)
{
  // Parts the tag lacks become 0, so a shorter tag clears the remaining stored parts.
  int numbers[VITALS_EXPERIENCE_PARTS] = {};
  read_numbers(data ? data : "", numbers, VITALS_EXPERIENCE_PARTS);
  bool changed = false;
  for (int i = 0; i < VITALS_EXPERIENCE_PARTS; ++i) {
    changed = changed || state.experience[i] != numbers[i];
    state.experience[i] = numbers[i];
  }
  state.sort_exp();
  return changed;
}

enemyhp_tag_result read_enemyhp_tag(vitals_state& state, const char* data)
{
  enemyhp_tag_result result;
  if (!data || !data[0]) {
    state.enemy_percent = -1;
    state.enemy_name.clear();
    state.enemy_name.append(no_enemy);
    result.cleared = true;
    return result;
  }
  // The percentage is stored even when no name follows. That path returns with changed false.
  const int percent = read_clamped_number(data);
  const int old_percent = state.enemy_percent;
  state.enemy_percent = percent;
  const char* name = next_arg(data);
  if (!name)
    return result;
  result.named = true;
  // The new name is compared with the stored one before it replaces it.
  const vorn_fixed_string fresh(name);
  result.changed = std::strcmp(fresh.text, state.enemy_name.text) != 0 || percent != old_percent;
  state.enemy_name = fresh;
  return result;
}
