/*
 * Tests the status bar's model functions without any widget: the layout worked out from the bar's
 * width, sky height and padlock width, measured here with a font of 6 by 10 pixels per character;
 * the running ping mean; the parsing of skystate and icons text; and hit testing against a
 * computed layout. The hit test relies on the layout function, using the same 679-pixel bar as the
 * first layout row. The parser tests check that a failed parse leaves both outputs as they were
 * and logs one debug line only at level 2 or above.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "status_bar_model.h"
#include "vorn_log.h"

namespace {
// Every character 6 pixels wide and 10 tall.
void block_font(const char* text, int* width, int* height)
{
  *width = 6 * static_cast<int>(std::string(text).size());
  *height = 10;
}
}  // namespace

// Worked case for width 679 and lock 21: the lock takes 658..679, "00000 ms" is 48 pixels so ping
// runs 600..648, time runs 542..590, and the sky runs from 100 to 10 pixels before the time, 542 -
// 10 - 100 = 432. The text_top of 5 is (21 - 10) / 2 rounded down.
TEST(StatusBarLayout, WideAndNarrowBars)
{
  struct row {
    int width, lock_width;
    status_bar_layout expected;
  };
  // Builds an expected layout; the sky's x, y and height are the same (100, 1, 19) in every row.
  auto l = [](int top, int pl, int pr, int tl, int tr, int ll, int lr, int sky_w) {
    status_bar_layout r;
    r.text_top = top;
    r.ping_left = pl;
    r.ping_right = pr;
    r.time_left = tl;
    r.time_right = tr;
    r.lock_left = ll;
    r.lock_right = lr;
    r.sky_x = 100;
    r.sky_y = 1;
    r.sky_width = sky_w;
    r.sky_height = 19;
    return r;
  };
  // The bar's own height stays 21 in every row; only the width and lock width change.
  const row rows[] = {
      // Padlock at the right, ping 10 pixels left of it, time 10 left of
      // that; the sky ends 10 pixels before the time.
      {679, 21, l(5, 600, 648, 542, 590, 658, 679, 432)},
      {679, 0, l(5, 621, 669, 563, 611, 679, 679, 453)},
      // The last width that still fits: time at 131.
      {268, 21, l(5, 189, 237, 131, 179, 247, 268, 21)},
      // Narrower: the sky stays 21 wide and everything right of it moves
      // right, past the bar's edge if need be.
      {200, 21, l(5, 189, 237, 131, 179, 247, 268, 21)},
      {10, 21, l(5, 189, 237, 131, 179, 247, 268, 21)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "width " << r.width << " lock " << r.lock_width);
    const status_bar_layout got = compute_status_bar_layout(r.width, 21, r.lock_width, block_font);
    const status_bar_layout& e = r.expected;
    EXPECT_EQ(e.text_top, got.text_top);
    EXPECT_EQ(std::vector<int>({e.ping_left, e.ping_right, e.time_left, e.time_right, e.lock_left, e.lock_right}),
              std::vector<int>({got.ping_left, got.ping_right, got.time_left, got.time_right, got.lock_left,
                                got.lock_right}));
    EXPECT_EQ(std::vector<int>({e.sky_x, e.sky_y, e.sky_width, e.sky_height}),
              std::vector<int>({got.sky_x, got.sky_y, got.sky_width, got.sky_height}));
  }
  // A wide layout one pixel short of the narrow case keeps the formula.
  EXPECT_EQ(22, compute_status_bar_layout(269, 21, 21, block_font).sky_width);

  // The ping and the time places are sized by these two texts.
  std::vector<std::string> measured;
  // Records every text the layout measures; the sort and unique below make the check ignore order
  // and repeats.
  compute_status_bar_layout(679, 21, 21, [&measured](const char* text, int* width, int* height) {
    measured.push_back(text);
    block_font(text, width, height);
  });
  std::sort(measured.begin(), measured.end());
  measured.erase(std::unique(measured.begin(), measured.end()), measured.end());
  EXPECT_EQ(measured, (std::vector<std::string>{"00000 ms", "00:00 pm"}));
}

// Only the last four samples count, so {10..50} averages 20..50 to 35, and the mean truncates: {1,
// 2} gives 1. Each sample is held to 0..99999 before summing: 99999 + 100 = 100099, halved to
// 50049.
TEST(PingSamples, MeanOfTheLastFourHeldToWhatTheBarShows)
{
  struct row {
    std::vector<int> pings;
    int count, mean;
  };
  const row rows[] = {
      {{}, 0, 0},
      {{100, 200}, 2, 150},
      {{10, 20, 30, 40, 50}, 4, 35},
      {{7}, 1, 7},
      {{1, 2}, 2, 1},
      // Beyond "%5d": held to 99999, negative to 0; no overflow in the sum.
      {{-20}, 1, 0},
      {{250000, 100}, 2, 50049},
      {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 4, 99999},
  };
  for (const row& r : rows) {
    ping_samples samples;
    for (int ms : r.pings)
      samples.add(ms);
    EXPECT_EQ(r.count, samples.count());
    EXPECT_EQ(r.mean, samples.mean());
  }
  // A cleared set forgets the 500, so the next mean is the new sample alone.
  ping_samples samples;
  samples.add(500);
  samples.clear();
  EXPECT_EQ(0, samples.count());
  samples.add(30);
  EXPECT_EQ(30, samples.mean());
}

// The first word gives three flags, where '1' is on and any other character off; then come terrain
// and minute, which may be signed, and the rest of the first line, spaces and all, as the time
// text, empty when absent.
TEST(SkystateParser, FlagsNumbersAndTimeText)
{
  struct row {
    const char* data;
    bool ok;
    sky_state state;
    const char* time_text;
    const char* logged;  // expected debug log line, or ""
  };
  const row rows[] = {
      {"110 5 700 11:40 am", true, {1, 1, 0, 5, 700}, "11:40 am", ""},
      {"1x1 5 700 noon", true, {1, 0, 0, 5, 700}, "noon", ""},
      {"x11 5 700 noon", true, {0, 0, 0, 5, 700}, "noon", ""},
      {"011 -3 1439 late night\nnext line", true, {0, 1, 1, -3, 1439}, "late night", ""},
      {"1 2 3", true, {1, 0, 0, 2, 3}, "", ""},
      {"111 5 +20   spaced  out  ", true, {1, 1, 1, 5, 20}, "spaced  out  ", ""},
      {"111 five 700 noon", false, {}, "", "vorn_status_bar::update_sky_display() - bad value for terrain field.\n"},
      {"111", false, {}, "", "vorn_status_bar::update_sky_display() - bad value for terrain field.\n"},
      {"", false, {}, "", "vorn_status_bar::update_sky_display() - bad value for terrain field.\n"},
      {"111 5 noon", false, {}, "", "vorn_status_bar::update_sky_display() - bad value for current_minute.\n"},
      {"111 5", false, {}, "", "vorn_status_bar::update_sky_display() - bad value for current_minute.\n"},
  };
  const debug_level_guard debug_level(2);
  for (const row& r : rows) {
    SCOPED_TRACE(r.data);
    debug_log_capture log;
    // These sentinel values and the "old" text show that a failed parse writes nothing.
    sky_state before{1, 1, 1, 99, 99};
    sky_state state = before;
    vorn_fixed_string time_text("old");
    EXPECT_EQ(r.ok, parse_skystate(r.data, &state, &time_text));
    const sky_state& want = r.ok ? r.state : before;
    EXPECT_EQ(std::vector<int>({want.outdoors, want.can_see_sky, want.overcast, want.terrain, want.minute}),
              std::vector<int>({state.outdoors, state.can_see_sky, state.overcast, state.terrain, state.minute}));
    EXPECT_STREQ(r.ok ? r.time_text : "old", time_text.text);
    EXPECT_EQ(std::string(r.logged), log.text());
  }
  // Below level 2 the bad data is dropped quietly.
  vorn_debug_level = 1;
  {
    debug_log_capture log;
    sky_state state;
    vorn_fixed_string time_text;
    EXPECT_FALSE(parse_skystate("111 x 1", &state, &time_text));
    EXPECT_EQ("", log.text());
  }
}

// A 7000-character time text is cut to 5999 characters without failing the parse.
TEST(SkystateParser, LongTimeTextIsCut)
{
  std::string data = "111 1 600 " + std::string(7000, 'a');
  sky_state state;
  vorn_fixed_string time_text;
  ASSERT_TRUE(parse_skystate(data.c_str(), &state, &time_text));
  EXPECT_EQ(5999u, std::string(time_text.text).size());
}

// Each of the five slots is lit only by a '1' at its position; characters past the fifth are
// ignored, and slots past the end of short or null data are cleared.
TEST(IconsParser, OneFlagPerSlot)
{
  struct row {
    const char* data;
    std::vector<int> lit;
  };
  const row rows[] = {
      {"10101", {1, 0, 1, 0, 1}}, {"1", {1, 0, 0, 0, 0}},     {"", {0, 0, 0, 0, 0}},
      {nullptr, {0, 0, 0, 0, 0}}, {"01x11", {0, 1, 0, 1, 1}}, {"1111111", {1, 1, 1, 1, 1}},
      {"0001", {0, 0, 0, 1, 0}},  {"2 1", {0, 0, 1, 0, 0}},
  };
  for (const row& r : rows) {
    // The 9s show that every slot is written, even for null data.
    int lit[STATUS_BAR_ICON_SLOTS] = {9, 9, 9, 9, 9};
    parse_icons(r.data, lit);
    EXPECT_EQ(r.lit, std::vector<int>(lit, lit + STATUS_BAR_ICON_SLOTS)) << (r.data ? r.data : "(null)");
  }
}

// On the 679 layout, icons are 18 pixels wide from x 2 (icon 4 covers 74..91). The time and ping
// spans include both ends, and the lock span 658..679 counts only when locked.
TEST(StatusBarHitTest, AreasUnderThePointer)
{
  const status_bar_layout l = compute_status_bar_layout(679, 21, 21, block_font);
  struct row {
    int x;
    bool locked;
    status_bar_area area;
    int icon;
  };
  const row rows[] = {
      {0, false, AREA_NONE, -1},   {1, false, AREA_NONE, -1},    {2, false, AREA_ICON, 0},
      {19, false, AREA_ICON, 0},   {20, false, AREA_ICON, 1},    {91, false, AREA_ICON, 4},
      {92, false, AREA_NONE, -1},  {300, false, AREA_NONE, -1},  {542, false, AREA_TIME, -1},
      {590, false, AREA_TIME, -1}, {595, false, AREA_NONE, -1},  {600, false, AREA_PING, -1},
      {648, false, AREA_PING, -1}, {660, false, AREA_NONE, -1},  {660, true, AREA_LOCK, -1},
      {658, true, AREA_LOCK, -1},  {679, true, AREA_LOCK, -1},   {657, true, AREA_NONE, -1},
      {10, true, AREA_ICON, 0},
  };
  for (const row& r : rows) {
    const status_bar_hit hit = status_bar_hit_test(l, r.x, r.locked);
    EXPECT_EQ(r.area, hit.area) << "x " << r.x << " locked " << r.locked;
    EXPECT_EQ(r.icon, hit.icon) << "x " << r.x;
  }
}
