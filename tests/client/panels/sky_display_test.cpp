#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display_fixture.h"
#include "drawn_picture.h"
#include "pixel_fixture.h"
#include "vorn_colors.h"
#include "vorn_random.h"
#include "vorn_sky_display.h"

TEST(SkyColour, ByMinuteAtTheBoundaries)
{
  struct row {
    int minute, full;
    vorn_rgb sky;
    int star_level;
  };
  const row rows[] = {
      {0, 255, {0, 0, 0}, 255},        {359, 255, {0, 0, 0}, 255},      {360, 255, {0, 0, 0}, 255},
      {361, 255, {1, 2, 3}, 252},      {400, 255, {45, 90, 136}, 119},  {434, 255, {83, 167, 251}, 4},
      {435, 255, {85, 170, 255}, 0},   {800, 255, {85, 170, 255}, 0},   {800, 208, {69, 138, 208}, 0},
      {1124, 255, {85, 170, 255}, 0},  {1125, 255, {85, 170, 255}, 0},  {1199, 255, {1, 2, 3}, 252},
      {1200, 255, {0, 0, 0}, 255},     {1439, 208, {0, 0, 0}, 208},
      // Minutes outside the day fold into it.
      {1440, 255, {0, 0, 0}, 255},     {1440 + 800, 255, {85, 170, 255}, 0}, {-1040, 255, {45, 90, 136}, 119},
      {-1, 255, {0, 0, 0}, 255},       {2147483647, 255, {0, 0, 0}, 255},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "minute " << r.minute << " full " << r.full);
    const sky_look look = sky_colour(r.minute, r.full);
    EXPECT_EQ(r.sky, look.sky);
    EXPECT_EQ(r.star_level, look.star_level);
  }
  EXPECT_EQ(1439, normalise_sky_minute(-1));
  EXPECT_EQ(0, normalise_sky_minute(-1440));
}

TEST(SkyColour, TooltipBySight)
{
  struct row {
    int can_see, overcast, outdoors;
    const char* text;
  };
  const row rows[] = {
      {0, 1, 1, "You can't see the sky from here."},
      {0, 0, 0, "You can't see the sky from here."},
      {1, 0, 0, "You can see the clear sky from here."},
      {1, 0, 1, "The sky is clear."},
      {1, 1, 0, "You can see the overcast sky from here."},
      {1, 1, 1, "It is cloudy and overcast."},
  };
  for (const row& r : rows)
    EXPECT_STREQ(r.text, sky_tooltip(r.outdoors, r.can_see, r.overcast));
}

namespace {

class SkyDisplay : public display_test {
protected:
  vorn_sky_display* make_sky(int w, int h)
  {
    auto* sky = new vorn_sky_display(frame, wxID_ANY, "sky");
    sky->set_size(0, 0, w, h);
    return sky;
  }
  // The stars take no part: a sky whose stars all sit below the picture.
  static void hide_stars(vorn_sky_display& sky)
  {
    for (double& y : sky.star_y)
      y = 0.9;
  }
};

int count_colour(const vorn_bitmap& b, const vorn_rgb& colour, int x0 = 0, int x1 = -1)
{
  if (x1 < 0)
    x1 = b.GetWidth();
  int n = 0;
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = x0; x < x1; ++x)
      n += rgb_at(b, x, y) == colour;
  return n;
}

}  // namespace

TEST_F(SkyDisplay, StarsAreMadeInTheirRanges)
{
  auto* sky = make_sky(100, 19);
  int reddish = 0;
  for (int i = 0; i < SKY_STAR_COUNT; ++i) {
    EXPECT_GE(sky->star_x[i], 0.0);
    EXPECT_LT(sky->star_x[i], 1.0);
    EXPECT_GE(sky->star_y[i], 0.0);
    EXPECT_LT(sky->star_y[i], 1.0);
    const int top = std::max({sky->star_red[i], sky->star_green[i], sky->star_blue[i]});
    EXPECT_GE(top, 192);
    EXPECT_LE(top, 255);
    if (sky->star_red[i] == top && sky->star_blue[i] < top)
      ++reddish;
    else
      EXPECT_EQ(top, sky->star_blue[i]) << "star " << i;
  }
  EXPECT_GT(reddish, 0);
  EXPECT_LT(reddish, SKY_STAR_COUNT / 2);
  EXPECT_EQ(wxString("The current view of the sky is displayed here."), sky->GetToolTipText());
}

TEST_F(SkyDisplay, HiddenSkyIsBlackWithGreySidesWhateverTheTime)
{
  auto* sky = make_sky(60, 19);
  for (int minute : {0, 400, 800, 1439}) {
    sky->set_state(1, 0, 0, 3, minute);
    const vorn_bitmap b = drawn_picture(*sky);
    EXPECT_EQ(vorn_rgb({160, 160, 160}), rgb_at(b, 0, 5));
    EXPECT_EQ(vorn_rgb({160, 160, 160}), rgb_at(b, 59, 18));
    EXPECT_EQ(60 * 19 - 2 * 19, count_colour(b, vorn_color_black));
  }
  EXPECT_EQ(wxString("You can't see the sky from here."), sky->GetToolTipText());
}

TEST_F(SkyDisplay, MiddayShowsTheSunAndNoStars)
{
  struct row {
    int outdoors, overcast;
    vorn_rgb sky, sun_outer, sun_inner;
  };
  const row rows[] = {
      {1, 0, {85, 170, 255}, {255, 255, 0}, {255, 255, 255}},
      {1, 1, {69, 138, 208}, {208, 208, 208}, {224, 224, 224}},
      {0, 0, {69, 138, 208}, {208, 208, 208}, {224, 224, 224}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "outdoors " << r.outdoors << " overcast " << r.overcast);
    auto* sky = make_sky(144, 20);
    sky->set_state(r.outdoors, 1, r.overcast, 0, 800);
    const vorn_bitmap b = drawn_picture(*sky);
    // shift = 2 * 144 * 800 / 1440 = 160; sun at 205 + 160 - 288 = 77, radius 4.
    EXPECT_EQ(r.sun_inner, rgb_at(b, 77, 10));
    EXPECT_EQ(r.sun_outer, rgb_at(b, 77 + 5, 10));
    EXPECT_EQ(r.sky, rgb_at(b, 77 + 7, 10));
    EXPECT_EQ(vorn_color_white, rgb_at(b, 0, 3));
    EXPECT_EQ(vorn_color_white, rgb_at(b, 143, 3));
    // Every other pixel is sky: no stars by day, no glow at noon.
    int other = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 1; x < 143; ++x)
        other += rgb_at(b, x, y) != r.sky && (x < 70 || x > 84);
    EXPECT_EQ(0, other);
    sky->Destroy();
  }
}

TEST_F(SkyDisplay, SunriseGlowCoversTheLeftEighth)
{
  auto* sky = make_sky(21, 19);
  hide_stars(*sky);
  sky->set_state(1, 1, 0, 0, 400);
  const vorn_bitmap b = drawn_picture(*sky);
  // k = 70 * 510 / 150 = 238: glow (238, 119, 136) fading into (45, 90, 136)
  // over x = 0..2 (W / 8 = 2); the white side line covers column 0.
  EXPECT_EQ(vorn_color_white, rgb_at(b, 0, 9));
  const vorn_rgb mid = rgb_at(b, 1, 9);
  EXPECT_GT(mid.red, 45);
  EXPECT_LT(mid.red, 238);
  EXPECT_EQ(vorn_rgb({45, 90, 136}), rgb_at(b, 3, 9));
  EXPECT_EQ(vorn_rgb({45, 90, 136}), rgb_at(b, 19, 2));
}

TEST_F(SkyDisplay, SunsetGlowSitsAtTheRightEdge)
{
  auto* sky = make_sky(80, 19);
  hide_stars(*sky);
  sky->set_state(1, 1, 0, 0, 1100);  // day still; k = 510 - 130 * 510 / 180 = 142
  const vorn_bitmap b = drawn_picture(*sky);
  const vorn_rgb day{85, 170, 255};
  // From the day's colour at x = 70 towards (142, 170, 255) at the edge.
  const vorn_rgb near_edge = rgb_at(b, 78, 2), inner = rgb_at(b, 72, 2);
  EXPECT_GT(near_edge.red, inner.red);
  EXPECT_GT(inner.red, 85);
  EXPECT_EQ(170, near_edge.green);
  EXPECT_EQ(255, near_edge.blue);
  EXPECT_EQ(day, rgb_at(b, 69, 2));
  EXPECT_EQ(day, rgb_at(b, 40, 2));
}

TEST_F(SkyDisplay, NightStarsTurnOnceADay)
{
  auto* sky = make_sky(120, 19);
  for (int i = 0; i < SKY_STAR_COUNT; ++i) {
    sky->star_x[i] = 0.1 + 0.0001 * i;
    sky->star_y[i] = 0.9;
  }
  sky->star_x[0] = 0.05;  // x = 12 at midnight, clear of the moon
  sky->star_y[0] = 0.25;  // y = 9
  sky->star_red[0] = 200;
  sky->star_green[0] = 220;
  sky->star_blue[0] = 240;
  sky->set_state(1, 1, 0, 0, 0);
  vorn_bitmap b = drawn_picture(*sky);
  EXPECT_EQ(vorn_rgb({200, 220, 240}), rgb_at(b, 12, 9));
  // Indoors the stars shine at half strength: 200 * 104 / 208 = 100.
  sky->set_state(0, 1, 0, 0, 0);
  b = drawn_picture(*sky);
  EXPECT_EQ(vorn_rgb({100, 110, 120}), rgb_at(b, 12, 9));
  // A day later the same place; a minute outside the day is folded.
  sky->set_state(1, 1, 0, 0, 1440);
  EXPECT_EQ(0, sky->minute);
  b = drawn_picture(*sky);
  EXPECT_EQ(vorn_rgb({200, 220, 240}), rgb_at(b, 12, 9));
  // Late evening: shift = 240 * 1439 / 1440 = 239; 12 + 239 - 240 = 11.
  sky->set_state(1, 1, 0, 0, 1439);
  b = drawn_picture(*sky);
  EXPECT_EQ(vorn_rgb({200, 220, 240}), rgb_at(b, 11, 9));
}

// The stars' places and colours come from the global generator in a fixed
// order: x, y, a base of 192..255, then one draw that makes three stars in
// four bluish (blue the base, green and red each three quarters of the
// channel before plus a share of it) and the rest reddish (red the base,
// green and blue each a quarter of the channel before plus three shares).
TEST_F(SkyDisplay, StarColoursFollowTheGeneratorsDraws)
{
  vorn_random replay = vorn_global_random;
  auto* sky = make_sky(100, 19);
  int bluish = 0;
  for (int i = 0; i < SKY_STAR_COUNT; ++i) {
    const double x = replay.next_unit();
    const double y = replay.next_unit();
    const int base = replay.next_1_to_n(64) + 191;
    int red, green, blue;
    if (replay.next_u32() & 3) {
      ++bluish;
      blue = base;
      green = (3 * blue + replay.next_1_to_n(blue)) / 4;
      red = (3 * green + replay.next_1_to_n(green)) / 4;
    } else {
      red = base;
      green = (red + 3 * replay.next_1_to_n(red)) / 4;
      blue = (green + 3 * replay.next_1_to_n(green)) / 4;
    }
    ASSERT_EQ(sky->star_x[i], x) << "star " << i;
    ASSERT_EQ(sky->star_y[i], y) << "star " << i;
    ASSERT_EQ((vorn_rgb{sky->star_red[i], sky->star_green[i], sky->star_blue[i]}), (vorn_rgb{red, green, blue}))
        << "star " << i;
  }
  EXPECT_GT(bluish, SKY_STAR_COUNT / 2);
  EXPECT_LT(bluish, SKY_STAR_COUNT);
}

// One star of colour (200, 220, 240) at (40, 9) by minute and sight: scaled
// by the star level over the full brightness, halved when dim, and never
// darker than the sky's channel.
TEST_F(SkyDisplay, StarBrightnessByTimeAndSight)
{
  struct row {
    int minute, outdoors, overcast;
    vorn_rgb star;
  };
  const row rows[] = {
      {0, 1, 0, {200, 220, 240}},
      {0, 0, 0, {100, 110, 120}},      // dim: level 208 / 2 of 208
      {0, 1, 1, {100, 110, 120}},
      {1300, 1, 0, {200, 220, 240}},
      {400, 1, 0, {93, 102, 136}},     // level 119 of 255; sky (45, 90, 136)
      {1190, 1, 0, {173, 190, 208}},   // level 221 of 255; sky (11, 22, 34)
      {800, 1, 0, {85, 170, 255}},     // level 0: the sky itself
  };
  const int w = 120;
  auto* sky = make_sky(w, 19);
  for (int i = 0; i < SKY_STAR_COUNT; ++i)
    sky->star_y[i] = 0.9;
  sky->star_y[0] = 0.25;  // row 9
  sky->star_red[0] = 200;
  sky->star_green[0] = 220;
  sky->star_blue[0] = 240;
  for (const row& r : rows) {
    const int shift = 2 * w * r.minute / 1440;
    int from_left = 40 - shift;
    while (from_left < 0)
      from_left += 2 * w;
    sky->star_x[0] = (from_left + 0.5) / (2.0 * w);
    sky->set_state(r.outdoors, 1, r.overcast, 0, r.minute);
    EXPECT_EQ(rgb_at(drawn_picture(*sky), 40, 9), r.star) << "minute " << r.minute << " outdoors " << r.outdoors
                                                     << " overcast " << r.overcast;
  }
}

// The moon at midnight (x = 612 W / 1440, radius H / 5 inside a ring one
// pixel wider), dim when indoors or overcast.
TEST_F(SkyDisplay, MoonColoursBySight)
{
  struct row {
    int outdoors, overcast;
    vorn_rgb outer, inner;
  };
  const row rows[] = {
      {1, 0, {192, 192, 192}, {255, 255, 255}},
      {1, 1, {128, 128, 128}, {192, 192, 192}},
      {0, 0, {128, 128, 128}, {192, 192, 192}},
  };
  auto* sky = make_sky(144, 20);
  hide_stars(*sky);
  for (const row& r : rows) {
    sky->set_state(r.outdoors, 1, r.overcast, 0, 0);
    const vorn_bitmap b = drawn_picture(*sky);
    const int moon = 612 * 144 / 1440;  // 61; radius 4
    EXPECT_EQ(rgb_at(b, moon, 10), r.inner) << r.outdoors << r.overcast;
    EXPECT_EQ(rgb_at(b, moon + 4, 10), r.inner) << r.outdoors << r.overcast;
    EXPECT_EQ(rgb_at(b, moon + 5, 10), r.outer) << r.outdoors << r.overcast;
    EXPECT_EQ(rgb_at(b, moon + 7, 10), vorn_color_black) << r.outdoors << r.overcast;
  }
}

// The sunrise and sunset glows: with k rising to 255 and back over the
// glow's span, the glow colour is (k, k / 2, k / 3), each channel at least
// the sky's, running across the left eighth into the sky (sunrise) or out
// of the sky over the right eighth (sunset). Compared with the same
// gradient drawn from these colours, away from the sun and moon.
TEST_F(SkyDisplay, GlowColoursByMinute)
{
  struct row {
    int minute;
    vorn_rgb sky;
    int k;  // -1: no glow
  };
  const row rows[] = {
      {329, {0, 0, 0}, -1},   {330, {0, 0, 0}, 0},        {345, {0, 0, 0}, 51},
      {400, {45, 90, 136}, 238}, {430, {79, 158, 238}, 170}, {480, {85, 170, 255}, -1},
      {1049, {85, 170, 255}, -1}, {1100, {85, 170, 255}, 142}, {1200, {0, 0, 0}, 85},
      {1229, {0, 0, 0}, 2},   {1230, {0, 0, 0}, -1},
  };
  const int w = 160, h = 19;
  auto* sky = make_sky(w, h);
  hide_stars(*sky);
  for (const row& r : rows) {
    sky->set_state(1, 1, 0, 0, r.minute);
    const vorn_bitmap b = drawn_picture(*sky);
    vorn_bitmap expected(w, h);
    expected.Clear(r.sky);
    const bool sunrise = r.minute < 720;
    if (r.k >= 0) {
      const vorn_rgb glow{std::max(r.k, r.sky.red), std::max(r.k / 2, r.sky.green), std::max(r.k / 3, r.sky.blue)};
      if (sunrise)
        expected.DrawXGradientRectangle(0, 0, w / 8, h, glow, r.sky);
      else
        expected.DrawXGradientRectangle(w - w / 8, 0, w - 1, h, r.sky, glow);
    }
    const int x0 = sunrise ? 1 : w - w / 8 - 2, x1 = sunrise ? w / 8 + 2 : w - 2;
    for (int y : {0, 1, 2, 3, 15, 16, 17, 18})
      for (int x = x0; x <= x1; ++x)
        ASSERT_EQ(rgb_at(b, x, y), rgb_at(expected, x, y)) << "minute " << r.minute << " at " << x << "," << y;
  }
}
