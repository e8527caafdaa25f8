// The vitals tags read into the display's values: what is stored, and when
// a redraw is worth asking for.
#include "vitals_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// Reset restores defaults, -1 for current values with maximum 1, no experience and no enemy, but
// keeps show_vitals as it was.
TEST(VitalsState, ResetShowsNoValuesAndNoEnemy)
{
  vitals_state s;
  s.show_vitals = 1;
  read_hp_tag(s, "1 2 3 4 5 6");
  read_xpp_tag(s, "300");
  read_enemyhp_tag(s, "50 an orc");
  s.reset();
  EXPECT_EQ(s.health, -1);
  EXPECT_EQ(s.health_max, 1);
  EXPECT_EQ(s.move, -1);
  EXPECT_EQ(s.move_max, 1);
  EXPECT_EQ(s.experience[0], 0);
  EXPECT_EQ(s.enemy_percent, -1);
  EXPECT_STREQ(s.enemy_name.text, "(no enemy)");
  EXPECT_EQ(s.show_vitals, 1);
}

namespace {

struct hp_case {
  const char* data;
  bool redraw;
  // Expected health, health max, mana, mana max, move and move max after the tag.
  int values[6];
};

}  // namespace

TEST(VitalsState, HealthTagStoresEachNumberAndRedrawsOnlyWhenAllSixChange)
{
  vitals_state s;
  // Two numbers update only the first pair without a redraw; the same six again ask none; a
  // seventh number is ignored; out-of-range numbers clamp to INT_MAX or INT_MIN, a non-number
  // reads 0, and an empty tag changes nothing.
  const hp_case cases[] = {
      {"100 120", false, {100, 120, -1, 1, -1, 1}},
      {"100 120 50 60 30 40", true, {100, 120, 50, 60, 30, 40}},
      {"100 120 50 60 30 40", false, {100, 120, 50, 60, 30, 40}},
      {"  90\t120 50 60 30 40 77", true, {90, 120, 50, 60, 30, 40}},
      {"99999999999 -99999999999 x 1 2 3", true, {INT_MAX, INT_MIN, 0, 1, 2, 3}},
      {"", false, {INT_MAX, INT_MIN, 0, 1, 2, 3}},
  };
  for (const hp_case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(read_hp_tag(s, c.data), c.redraw);
    const int got[6] = {s.health, s.health_max, s.mana, s.mana_max, s.move, s.move_max};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(got[i], c.values[i]) << i;
  }
  // A null tag asks no redraw.
  EXPECT_FALSE(read_hp_tag(s, nullptr));
}

TEST(VitalsState, ExperiencePartsAreSortedLargestFirst)
{
  struct xpp_case {
    const char* data;
    bool changed;
    int parts[8];
  };
  vitals_state s;
  // Nine numbers keep only the first eight, sorted 8 down to 1; negative parts sort last; an empty
  // tag zeroes every part and counts as a change here.
  const xpp_case cases[] = {
      {"5 9 1", true, {9, 5, 1, 0, 0, 0, 0, 0}},
      // Compared before sorting with what was stored at each place.
      {"9 5 1", false, {9, 5, 1, 0, 0, 0, 0, 0}},
      {"1 2 3 4 5 6 7 8 9", true, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"-4 500", true, {500, 0, 0, 0, 0, 0, 0, -4}},
      {"", true, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const xpp_case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(read_xpp_tag(s, c.data), c.changed);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(s.experience[i], c.parts[i]) << i;
  }
}

TEST(VitalsState, EnemyTagNamesClearsAndKeepsTheName)
{
  struct enemy_case {
    const char* data;
    bool cleared, named, changed;
    int percent;
    const char* name;
  };
  vitals_state s;
  // A percent alone keeps the old name and is not a change; an empty tag clears to -1 and "(no
  // enemy)"; inner spaces of a name are kept as sent.
  const enemy_case cases[] = {
      {"55 a big  orc", false, true, true, 55, "a big  orc"},
      {"55 a big  orc", false, true, false, 55, "a big  orc"},
      {"40", false, false, false, 40, "a big  orc"},
      {"40 a rat", false, true, true, 40, "a rat"},
      {"", true, false, false, -1, "(no enemy)"},
      {"99999999999 a giant", false, true, true, INT_MAX, "a giant"},
  };
  for (const enemy_case& c : cases) {
    SCOPED_TRACE(c.data);
    const enemyhp_tag_result r = read_enemyhp_tag(s, c.data);
    EXPECT_EQ(r.cleared, c.cleared);
    EXPECT_EQ(r.named, c.named);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(s.enemy_percent, c.percent);
    EXPECT_STREQ(s.enemy_name.text, c.name);
  }
}

TEST(VitalsState, EnemyNameIsCutAt5999Characters)
{
  vitals_state s;
  const std::string data = "10 " + std::string(9000, 'n');
  // A 9000-character name is stored as its first 5999 characters.
  read_enemyhp_tag(s, data.c_str());
  EXPECT_EQ(std::string(s.enemy_name.text), std::string(5999, 'n'));
}
