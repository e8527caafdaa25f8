/*
 * Checks compute_main_layout, which turns a main_layout_input of window size and display settings
 * into a main_layout_result of rectangles, column edges and placed or shown flags. One worked
 * example is pinned rectangle by rectangle. Each case in a table then changes that same input in
 * one way and checks only what the change should move.
 */
#include "main_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// googletest uses this overload to print both rectangles when an EXPECT_EQ on layout_rect fails;
// without it a mismatch would show as raw bytes.
void PrintTo(const layout_rect& r, std::ostream* os)
{
  *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace {

// Arguments are x, y, width, height, in the same order as layout_rect's aggregate initialiser.
layout_rect R(int x, int y, int w, int h) { return layout_rect{x, y, w, h}; }

// The worked example: 984 x 710, layout 1, docked 200 x 200 automap, group
// display 100 high, both button columns, both strips (F-keys 358 wide),
// status bar, input 30 high, all three vitals, logged out.
main_layout_input example()
{
  // Fields not set here keep main_layout_input's defaults; the worked numbers rely on those
  // defaults showing all three vitals and docking the automap, which several cases below switch
  // off.
  main_layout_input in;
  in.client_width = 984;
  in.client_height = 710;
  in.current_layout = 1;
  in.automap_width = 200;
  in.automap_height = 200;
  in.group_height = 100;
  in.direction_button_enable = true;
  in.hint_button_enable = true;
  in.fkey_width = 358;
  in.input_height = 30;
  return in;
}

TEST(MainLayout, WorkedExampleLoggedOut)
{
  const main_layout_result r = compute_main_layout(example());
  EXPECT_EQ(R(2, 2, 200, 200), r.automap);
  // The group display starts 10 below the automap: 2 + 200 + 10 = 212.
  EXPECT_EQ(R(2, 212, 200, 100), r.group);
  // The right button column sits 2 from the right edge: 984 − 2 − 97 = 885; the hint buttons start
  // 2 below the direction buttons' bottom of 132.
  EXPECT_EQ(R(885, 2, 97, 130), r.direction);
  EXPECT_EQ(R(885, 134, 97, 576), r.hint);
  // The text column starts after the automap and a 2-pixel gap: 2 + 200 + 2 = 204.
  EXPECT_EQ(204, r.left);
  // The right column's x of 885 less 2; the text column is then 883 − 204 = 679 wide.
  EXPECT_EQ(883, r.right);
  // The strips fill the bottom 46 rows, 664 + 46 = 710. The popup strip takes what is left right
  // of the 358-wide F-key strip: 984 − 562 = 422.
  EXPECT_EQ(R(204, 664, 358, 46), r.fkey);
  EXPECT_EQ(R(562, 664, 422, 46), r.popup);
  // Stacked upward from the strip row: status bar 643–664, input 613–643 and vitals 571–613, so
  // the main display keeps rows 0–571.
  EXPECT_EQ(R(204, 643, 679, 21), r.status_bar);
  EXPECT_EQ(R(204, 613, 679, 30), r.input);
  EXPECT_EQ(R(204, 571, 679, 42), r.vitals);
  EXPECT_FALSE(r.channel_shown);
  EXPECT_EQ(R(204, 0, 679, 571), r.main_display);
}

struct layout_case {
  const char* what;
  std::function<void(main_layout_input&)> change;
  std::function<void(const main_layout_result&)> check;
};

TEST(MainLayout, Cases)
{
  // Each case's change runs on a fresh copy of the worked example, so its expected numbers differ
  // from the example only where the change reaches.
  const layout_case cases[] = {
      {"playing with the channel window at 25 percent",
       [](main_layout_input& in) {
         in.playing = true;
         in.channel_window_enable = true;
       },
       [](const main_layout_result& r) {
         EXPECT_TRUE(r.channel_shown);
         // A quarter of the 571-high text area, rounded down, is 142; the main display keeps the
         // remaining 429 below it.
         EXPECT_EQ(R(204, 0, 679, 142), r.channel);
         EXPECT_EQ(R(204, 142, 679, 429), r.main_display);
       }},
      {"channel window enabled but not playing stays hidden",
       [](main_layout_input& in) { in.channel_window_enable = true; },
       [](const main_layout_result& r) { EXPECT_FALSE(r.channel_shown); }},
      {"window narrower than both columns keeps a text column of 1",
       [](main_layout_input& in) { in.client_width = 250; },
       [](const main_layout_result& r) {
         EXPECT_EQ(204, r.left);
         // With the right column at 250 − 99 = 151, the right edge would fall left of 204; it is
         // held at left + 1, so every text-column width is 1.
         EXPECT_EQ(205, r.right);
         EXPECT_EQ(1, r.main_display.width);
         EXPECT_EQ(1, r.input.width);
       }},
      {"hint buttons without direction buttons start at the top",
       [](main_layout_input& in) { in.direction_button_enable = false; },
       [](const main_layout_result& r) {
         EXPECT_FALSE(r.direction_shown);
         // Without direction buttons the hint column starts at 2 and runs to the bottom: 710 − 2 =
         // 708.
         EXPECT_EQ(R(885, 2, 97, 708), r.hint);
         EXPECT_EQ(883, r.right);
       }},
      {"no right column gives the text column the full width",
       [](main_layout_input& in) {
         in.direction_button_enable = false;
         in.hint_button_enable = false;
       },
       [](const main_layout_result& r) {
         // With no right column the text column runs to the window edge: 984 − 204 = 780.
         EXPECT_EQ(984, r.right);
         EXPECT_EQ(780, r.main_display.width);
       }},
      {"all vitals off: not placed, input directly under the main display",
       [](main_layout_input& in) {
         in.hpbar_enable = false;
         in.exp_display = false;
         in.enemy_hpbar_enable = false;
       },
       [](const main_layout_result& r) {
         EXPECT_FALSE(r.vitals_placed);
         // The input window's top meets the main display's bottom, with nothing between them.
         EXPECT_EQ(r.input.y, r.main_display.y + r.main_display.height);
       }},
      {"one vitals row when not both health bars are on",
       [](main_layout_input& in) { in.enemy_hpbar_enable = false; },
       [](const main_layout_result& r) { EXPECT_EQ(R(204, 592, 679, 21), r.vitals); }},
      {"layout 0 with a docked automap: not placed here, text column from 0",
       [](main_layout_input& in) { in.current_layout = 0; },
       [](const main_layout_result& r) {
         EXPECT_FALSE(r.automap_placed);
         EXPECT_FALSE(r.group_placed);
         EXPECT_FALSE(r.map_frame_placed);
         // In layout 0 the text column starts at 0, because no docked automap or group display is
         // placed beside it.
         EXPECT_EQ(0, r.left);
       }},
      {"layout 1 without a docked automap: group display 160 wide at the top",
       [](main_layout_input& in) { in.automap_docked = false; },
       [](const main_layout_result& r) {
         EXPECT_TRUE(r.map_frame_placed);
         // The undocked automap gets a 200 by 200 frame at the origin, but the group display takes
         // the top-left corner, 160 wide, so the text column starts at 2 + 160 + 2 = 164.
         EXPECT_EQ(200, r.map_frame_width);
         EXPECT_EQ(R(0, 0, 200, 200), r.automap);
         EXPECT_EQ(R(2, 2, 160, 100), r.group);
         EXPECT_EQ(164, r.left);
       }},
      {"layout 1 with the automap hidden and the group display off",
       [](main_layout_input& in) {
         in.automap_display = false;
         in.group_status_display = 0;
       },
       [](const main_layout_result& r) {
         EXPECT_FALSE(r.automap_placed);
         EXPECT_FALSE(r.group_placed);
         EXPECT_EQ(0, r.left);
       }},
      {"layout 2 with a docked automap at the bottom",
       [](main_layout_input& in) { in.current_layout = 2; },
       [](const main_layout_result& r) {
         // Layout 2 stands the automap 2 above the bottom, 710 − 2 − 200 = 508, and the group
         // display 10 above that, 508 − 10 − 100 = 398.
         EXPECT_EQ(R(2, 508, 200, 200), r.automap);
         EXPECT_EQ(R(2, 398, 200, 100), r.group);
         EXPECT_EQ(204, r.left);
       }},
      {"layout 2 without automap stands the group display on the strip row",
       [](main_layout_input& in) {
         in.current_layout = 2;
         // The group display then stands 2 above the strip row: 664 − 2 − 100 = 562.
         in.automap_display = false;
       },
       [](const main_layout_result& r) { EXPECT_EQ(R(2, 562, 160, 100), r.group); }},
      {"layout 2 without automap and without strips",
       [](main_layout_input& in) {
         in.current_layout = 2;
         in.automap_display = false;
         in.fkey_button_display = false;
         in.popup_display = false;
       },
       [](const main_layout_result& r) {
         // With no strip row it stands 2 above the window bottom, 710 − 2 − 100 = 608. The status
         // bar drops to 710 − 21 = 689, and it is 883 − 164 = 719 wide.
         EXPECT_EQ(R(2, 608, 160, 100), r.group);
         EXPECT_FALSE(r.fkey_shown);
         EXPECT_EQ(R(164, 689, 719, 21), r.status_bar);
       }},
      {"popup strip alone starts at the text column",
       [](main_layout_input& in) { in.fkey_button_display = false; },
       [](const main_layout_result& r) { EXPECT_EQ(R(204, 664, 780, 46), r.popup); }},
      {"smallest input height",
       [](main_layout_input& in) { in.input_height = 24; },
       [](const main_layout_result& r) {
         // The input window sits directly above the status bar, 643 − 24 = 619; the main display
         // grows to 619 − 42 = 577.
         EXPECT_EQ(R(204, 619, 679, 24), r.input);
         EXPECT_EQ(577, r.main_display.height);
       }},
      {"input taller than the window leaves the main display 1 high",
       [](main_layout_input& in) { in.input_height = 800; },
       [](const main_layout_result& r) {
         EXPECT_EQ(800, r.input.height);
         // The input keeps its requested 800 even though it overflows the 710-high window, while
         // the main display is held at a height of 1.
         EXPECT_EQ(1, r.main_display.height);
       }},
      {"large window",
       [](main_layout_input& in) {
         in.client_width = 1920;
         in.client_height = 1160;
       },
       [](const main_layout_result& r) {
         // The right column follows the wider window: 1920 − 2 − 97 = 1821.
         EXPECT_EQ(R(1821, 2, 97, 130), r.direction);
         // Width is (1821 − 2) − 204 = 1615; height is 1160 less strips 46, status 21, input 30
         // and vitals 42, which gives 1021.
         EXPECT_EQ(R(204, 0, 1615, 1021), r.main_display);
       }},
      {"a zero client size falls back to the last size",
       [](main_layout_input& in) {
         // A zero height alone is enough to switch to the last size, which here equals the worked
         // example, so the expected main display matches it.
         in.client_height = 0;
         in.last_width = 984;
         in.last_height = 710;
       },
       [](const main_layout_result& r) { EXPECT_EQ(R(204, 0, 679, 571), r.main_display); }},
  };
  for (const layout_case& c : cases) {
    // Labels any failure inside this iteration with the case's description, since every case runs
    // inside the same test.
    SCOPED_TRACE(c.what);
    main_layout_input in = example();
    c.change(in);
    c.check(compute_main_layout(in));
  }
}

}  // namespace
