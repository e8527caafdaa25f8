// Bar lengths and tick marks of the vitals display, with the values a
// hostile or confused server may send.
#include "vitals_bar_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct length_case {
  const char* what;
  int current, maximum, width;
  int bar, percent, part;  // vitals_bar_length, percent_bar_length, experience_part_length
};

}  // namespace

TEST(VitalsBarMath, LengthsStayOnTheBar)
{
  const length_case cases[] = {
      {"half", 150, 300, 60, 30, 60, 9},
      {"full", 300, 300, 60, 60, 60, 18},
      {"empty", 0, 300, 60, 0, 0, 0},
      {"zero maximum counts as one", 5, 0, 60, 60, 3, 0},
      {"negative maximum counts as one", 1, -50, 60, 60, 0, 0},
      {"negative current", -1, 1, 60, 0, 0, 0},
      {"current above maximum", 900, 300, 60, 60, 60, 54},
      {"huge values", INT_MAX, INT_MAX, 500, 500, 500, 500},
      {"huge current, small maximum", INT_MAX, 1, 500, 500, 500, 500},
      {"most negative current", INT_MIN, 100, 500, 0, 0, 0},
      {"one pixel short of full", 999, 1000, 100, 99, 100, 99},
      {"no width", 50, 100, 0, 0, 0, 0},
      {"negative width", 50, 100, -5, 0, 0, 0},
  };
  for (const length_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(vitals_bar_length(c.current, c.maximum, c.width), c.bar);
    EXPECT_EQ(percent_bar_length(c.current, c.width), c.percent);
    EXPECT_EQ(experience_part_length(c.current, c.width), c.part);
  }
}

namespace {

// '|' for a passed tick, '!' for one still ahead, '+' for both, at each
// offset; a second tick of the same kind at one offset shows as '#'.
std::string tick_picture(const std::vector<vitals_tick>& ticks, int width)
{
  std::string picture(width + 1, '.');
  for (const vitals_tick& t : ticks) {
    EXPECT_GE(t.offset, 0);
    EXPECT_LE(t.offset, width);
    if (t.offset < 0 || t.offset > width)
      continue;
    char& at = picture[t.offset];
    const char mark = t.reached ? '|' : '!';
    if (at == '.')
      at = mark;
    else if (at == '|' && mark == '!')
      at = '+';
    else
      at = '#';
  }
  return picture;
}

struct tick_case {
  const char* what;
  int current, maximum, width;
  const char* picture;
};

}  // namespace

TEST(VitalsBarMath, TicksMarkEachHundredBelowTheMaximumOncePerColumn)
{
  const tick_case cases[] = {
      {"one passed, one ahead, none at the maximum", 150, 300, 6, "..|.!.."},
      {"exactly on a hundred counts as passed", 200, 300, 6, "..|.|.."},
      {"maximum of 100 or less has none", 100, 100, 6, "......."},
      {"zero maximum", 5, 0, 6, "......."},
      {"negative maximum", 5, -300, 6, "......."},
      {"negative current", -1, 400, 8, "..!.!.!.."},
      {"one pixel apart still drawn", 250, 500, 5, ".||!!."},
      // Closer than a pixel: each column that a hundred falls on gets a tick,
      // one of each kind at most.
      {"under one pixel apart", 250, 501, 5, "||!!!."},
      {"15 pixels for 1600 points", 800, 1600, 15, "||||||||!!!!!!!."},
      {"passed and ahead on one column", 150, 1000, 3, "+!!."},
      {"huge maximum: every column", 5, 2000000000, 20, "!!!!!!!!!!!!!!!!!!!!."},
  };
  for (const tick_case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<vitals_tick> ticks = vitals_ticks(c.current, c.maximum, c.width);
    EXPECT_EQ(tick_picture(ticks, c.width), c.picture);
  }
}

TEST(VitalsBarMath, TicksOfAWideBarAndLargeMaximumStayExact)
{
  // 30 000 pixels for 3 000 000 points: one tick a pixel, and offsets whose
  // products overflow 32 bits.
  const std::vector<vitals_tick> ticks = vitals_ticks(1500000, 3000000, 30000);
  ASSERT_EQ(ticks.size(), 29999u);
  EXPECT_EQ(ticks.front().offset, 1);
  EXPECT_EQ(ticks[14999].offset, 15000);
  EXPECT_TRUE(ticks[14999].reached);
  EXPECT_FALSE(ticks[15000].reached);
  EXPECT_EQ(ticks.back().offset, 29999);
}
