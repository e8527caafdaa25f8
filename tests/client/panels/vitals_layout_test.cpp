// Where the vitals display puts its bars and texts: the label set that fits
// the width, bars only below that, and one or two rows.
#include "vitals_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A fixed-pitch font of 6 x 13 pixels a character.
vitals_text_size measure(const char* text) { return {6 * static_cast<int>(std::strlen(text)), 13}; }

// previous_set seeds label_set before the call, which matters when only experience is shown; the
// remaining fields are the expected outputs.
struct layout_case {
  const char* what;
  int width, height;
  vitals_show_flags show;
  int previous_set;
  int label_set, bar_width, health_x, mana_x, move_x, experience_x;
  int bar_height, upper_bar_top, vitals_bar_top, upper_text_top, vitals_text_top;
};

}  // namespace

TEST(VitalsLayout, LabelSetsColumnsAndRows)
{
  // Flag order is vitals, experience, enemy, as these constants' names show.
  const vitals_show_flags vitals_and_exp{true, true, false};
  const vitals_show_flags vitals_only{true, false, false};
  const vitals_show_flags exp_only{false, true, false};
  const vitals_show_flags all{true, true, true};
  const vitals_show_flags enemy_and_exp{false, true, true};
  // With enemy and vitals at height 42 the vitals row moves down by 21: bars from top 5 to 26 and
  // text from 4 to 25.
  const layout_case cases[] = {
      // Four columns: long labels (16, 18, 18 and 11 characters) fit at 800.
      {"four columns, long labels", 800, 21, vitals_and_exp, 0, 0, 100, 10, 206, 414, 622, 10, 5, 5, 4, 4},
      // Long and short labels leave bars no wider than a tenth: numbers only.
      {"four columns, numbers only", 500, 21, vitals_and_exp, 0, 2, 61, 10, 131, 252, 373, 10, 5, 5, 4, 4},
      {"four columns, short labels", 640, 21, vitals_and_exp, 0, 1, 78, 10, 172, 334, 496, 10, 5, 5, 4, 4},
      {"four columns, bars only", 200, 21, vitals_and_exp, 0, 3, 37, 10, 57, 104, 151, 10, 5, 5, 4, 4},
      {"four columns, narrowest bars", 100, 21, vitals_and_exp, 0, 3, 15, 10, 35, 60, 85, 10, 5, 5, 4, 4},
      {"three columns, long labels", 600, 21, vitals_only, 0, 0, 89, 10, 195, 392, 392, 10, 5, 5, 4, 4},
      {"three columns, bars only", 120, 21, vitals_only, 0, 3, 23, 10, 43, 76, 76, 10, 5, 5, 4, 4},
      {"three columns, narrowest bars", 80, 21, vitals_only, 0, 3, 15, 10, 35, 60, 60, 10, 5, 5, 4, 4},
      {"experience alone keeps the label set", 300, 21, exp_only, 2, 2, 200, 0, 0, 0, 10, 10, 5, 5, 4, 4},
      {"enemy and vitals: two rows", 600, 42, all, 0, 0, 89, 10, 195, 392, 392, 10, 5, 26, 4, 25},
      {"enemy without vitals: one row of three columns", 600, 21, enemy_and_exp, 3, 0, 89, 10, 195, 392, 392, 10,
       5, 5, 4, 4},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.what);
    vitals_layout l;
    l.label_set = c.previous_set;
    // measure is fixed pitch, so widths are exact: a 16-character label measures 96 pixels.
    compute_vitals_layout(c.width, c.height, c.show, measure, &l);
    EXPECT_EQ(l.label_set, c.label_set);
    EXPECT_EQ(l.bar_width, c.bar_width);
    // Column positions are checked only when vitals or enemy columns exist; with experience alone
    // they are left unchecked.
    if (c.show.vitals || c.show.enemy) {
      EXPECT_EQ(l.health_x, c.health_x);
      EXPECT_EQ(l.mana_x, c.mana_x);
      EXPECT_EQ(l.move_x, c.move_x);
    }
    EXPECT_EQ(l.experience_x, c.experience_x);
    EXPECT_EQ(l.bar_height, c.bar_height);
    EXPECT_EQ(l.upper_bar_top, c.upper_bar_top);
    EXPECT_EQ(l.vitals_bar_top, c.vitals_bar_top);
    EXPECT_EQ(l.upper_text_top, c.upper_text_top);
    EXPECT_EQ(l.vitals_text_top, c.vitals_text_top);
  }
}

TEST(VitalsLayout, TooltipsFollowTheBarsShown)
{
  vitals_layout l;
  const vitals_show_flags all{true, true, true};
  // One layout at 600 by 42 with everything shown serves every point; the show flags passed per
  // point decide which bars may answer.
  compute_vitals_layout(600, 42, all, measure, &l);
  struct point_case {
    vitals_show_flags show;
    int x, y;
    const char* tooltip;
  };
  const vitals_show_flags no_vitals{false, true, true};
  // Hit ranges include both ends: health runs from x 10 to 10 + 89 = 99 and y 26 to 26 + 10 = 36,
  // so x 9, y 37 and 392 + 90 find nothing.
  const point_case cases[] = {
      {all, 10, 26, "Your current health."},
      {all, 99, 36, "Your current health."},
      {all, 195, 30, "Your current mana."},
      {all, 392 + 89, 30, "Your current movement."},
      {all, 392 + 90, 30, nullptr},
      {all, 9, 30, nullptr},
      {all, 10, 37, nullptr},
      {all, 50, 5, "Your current enemy's health."},
      {all, 400, 10, "Your accumulated experience towards your next level."},
      {no_vitals, 50, 30, nullptr},
      {vitals_show_flags{true, false, false}, 400, 10, nullptr},
  };
  for (const point_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const char* tooltip = vitals_tooltip_at(c.show, l, c.x, c.y);
    if (c.tooltip)
      EXPECT_STREQ(tooltip, c.tooltip);
    else
      EXPECT_EQ(tooltip, nullptr);
  }
}

// The label texts each set is measured by, tried from the longest set to
// the numbers-only one; the numbers-only set measures its experience text
// as the short set does, and the experience alone measures " exp:FULL ".
TEST(VitalsLayout, LabelTextsMeasuredPerSet)
{
  struct row {
    const char* what;
    vitals_show_flags show;
    std::vector<std::string> measured;
  };
  const row rows[] = {
      {"four columns",
       {true, true, false},
       {" hp:0000/0000   ", " mana:0000/0000   ", " move:0000/0000   ", " exp: FULL ",  //
        " hp:0000/0000 ", " mn:0000/0000 ", " mv:0000/0000 ", " xp: FULL",            //
        " hp:0000  ", " mn:0000  ", " mv:0000  ", " xp: FULL"}},
      {"three columns",
       {true, false, false},
       {" hp:0000/0000   ", " mana:0000/0000   ", " move:0000/0000   ",  //
        " hp:0000/0000 ", " mn:0000/0000 ", " mv:0000/0000 ",            //
        " hp:0000  ", " mn:0000  ", " mv:0000  "}},
      {"experience alone", {false, true, false}, {" exp:FULL "}},
  };
  for (const row& r : rows) {
    std::vector<std::string> measured;
    vitals_layout l;
    // Narrow enough that no set fits, so every set is tried.
    compute_vitals_layout(60, 21, r.show,
                          [&measured](const char* text) {
                            measured.push_back(text);
                            return measure(text);
                          },
                          &l);
    EXPECT_EQ(measured, r.measured) << r.what;
  }
}
