// The group display's gauges drawn into a bitmap, for each placement,
// orientation and inverted setting: the filled span, the dark inner end and
// the frame, pixel for pixel.
#include "group_member_drawing.h"

#include "pixel_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The background is unlike the fill, the edge, black and both frame greys, so picture() can give
// each pixel one character and any stray pixel shows up as '?'.
const vorn_rgb background{30, 30, 30};
const vorn_rgb fill{160, 0, 0};
const vorn_rgb edge{255, 64, 128};

// Columns 3..26 of rows 2..12, one character a pixel: ' ' untouched, 'A'
// fill, 'B' edge, 'k' black, 'F' the frame's grey of the style, '?' other.
std::string picture(const vorn_bitmap& bitmap, int style)
{
  // The frame grey is chosen by the style: the side-by-side style expects 128 grey and the stacked
  // one 64 grey.
  const vorn_rgb frame = style == GROUP_GAUGE_SIDE_BY_SIDE ? vorn_rgb{128, 128, 128} : vorn_rgb{64, 64, 64};
  std::string out;
  for (int y = 2; y <= 12; ++y) {
    for (int x = 3; x <= 26; ++x) {
      const vorn_rgb c = rgb_at(bitmap, x, y);
      // Any colour not listed becomes '?', so a wrong shade fails the string comparison instead of
      // passing as background.
      out += c == background ? ' ' : c == fill ? 'A' : c == edge ? 'B' : c == vorn_color_black ? 'k' : c == frame ? 'F' : '?';
    }
    // The '|' ends every row, so the trailing spaces in the expected pictures are compared too.
    out += "|\n";
  }
  return out;
}

// The picture window reaches two pixels left and right of the gauge and two above, so lines drawn
// just outside the rect are checked. The stacked frame's column at x = 4 and its row at y = 3 are
// examples.
std::string draw(int current, int maximum, int placement, bool inverted, int style)
{
  // The bitmap is larger than the window that picture() reads, so nothing drawn near the window's
  // edges is clipped away.
  vorn_bitmap bitmap(32, 16);
  bitmap.Clear(background);
  // A gauge 20 x 8 at (5, 4).
  draw_group_gauge(bitmap, fill, edge, current, maximum, 5, 4, 20, 8, placement, inverted, style);
  return picture(bitmap, style);
}

// Placement 1 is the side column and 2 the main display; the last test shows that 0 draws as 1.
// The expected text is the whole picture of the window.
struct gauge_case {
  const char* what;
  int placement;
  bool inverted;
  int style;
  const char* expected;
};

}  // namespace

TEST(GroupGauge, EveryPlacementOrientationAndInversion)
{
  // Non-inverted, 30 of 100 fills 6 columns from the placement's own side: x = 5..10 in the side
  // column and x = 19..24 on the main display. Inverted fills the missing 14 columns from the
  // other side. The top fill row is in the edge colour, with a black pixel at the fill's inner
  // end.
  const gauge_case cases[] = {
      {"side column, stacked", 1, false, GROUP_GAUGE_STACKED,
       "                        |\n"
       " F                      |\n"
       " FBBBBBk                |\n"
       " FAAAAAA                |\n"
       " FAAAAAA                |\n"
       " FAAAAAA                |\n"
       " FAAAAAA                |\n"
       " FAAAAAA                |\n"
       " FAAAAAA                |\n"
       " FFFFFFFFFFFFFFFFFFFF   |\n"
       "                        |\n"},
      {"side column, stacked, inverted", 1, true, GROUP_GAUGE_STACKED,
       "                        |\n"
       "                        |\n"
       "       kBBBBBBBBBBBBBF  |\n"
       "       AAAAAAAAAAAAAAF  |\n"
       "       AAAAAAAAAAAAAAF  |\n"
       "       AAAAAAAAAAAAAAF  |\n"
       "       AAAAAAAAAAAAAAF  |\n"
       "       AAAAAAAAAAAAAAF  |\n"
       "       AAAAAAAAAAAAAAF  |\n"
       "  FFFFFFFFFFFFFFFFFFFF  |\n"
       "                        |\n"},
      {"main display, stacked", 2, false, GROUP_GAUGE_STACKED,
       "                        |\n"
       "                      F |\n"
       "                kBBBBBF |\n"
       "                AAAAAAF |\n"
       "                AAAAAAF |\n"
       "                AAAAAAF |\n"
       "                AAAAAAF |\n"
       "                AAAAAAF |\n"
       "                AAAAAAF |\n"
       "   FFFFFFFFFFFFFFFFFFFF |\n"
       "                        |\n"},
      {"main display, stacked, inverted", 2, true, GROUP_GAUGE_STACKED,
       "                        |\n"
       "                        |\n"
       " FBBBBBBBBBBBBBBk       |\n"
       " FAAAAAAAAAAAAAAA       |\n"
       " FAAAAAAAAAAAAAAA       |\n"
       " FAAAAAAAAAAAAAAA       |\n"
       " FAAAAAAAAAAAAAAA       |\n"
       " FAAAAAAAAAAAAAAA       |\n"
       " FAAAAAAAAAAAAAAA       |\n"
       " FFFFFFFFFFFFFFFFFFFFF  |\n"
       "                        |\n"},
      {"side column, side by side", 1, false, GROUP_GAUGE_SIDE_BY_SIDE,
       "                        |\n"
       " F                   F  |\n"
       " FBBBBBk             F  |\n"
       " FAAAAAA             F  |\n"
       " FAAAAAA             F  |\n"
       " FAAAAAAFFFFFFFFFFFFFF  |\n"
       " FAAAAAA             F  |\n"
       " FAAAAAA             F  |\n"
       " FAAAAAk             F  |\n"
       " F                   F  |\n"
       "                        |\n"},
      {"side column, side by side, inverted", 1, true, GROUP_GAUGE_SIDE_BY_SIDE,
       "                        |\n"
       " F                   F  |\n"
       " F     kBBBBBBBBBBBBBF  |\n"
       " F     AAAAAAAAAAAAAAF  |\n"
       " F     AAAAAAAAAAAAAAF  |\n"
       " F FFFFAAAAAAAAAAAAAAF  |\n"
       " F     AAAAAAAAAAAAAAF  |\n"
       " F     AAAAAAAAAAAAAAF  |\n"
       " F     AAAAAAAAAAAAAAF  |\n"
       " F                   F  |\n"
       "                        |\n"},
      {"main display, side by side", 2, false, GROUP_GAUGE_SIDE_BY_SIDE,
       "                        |\n"
       "  F                   F |\n"
       "  F             kBBBBBF |\n"
       "  F             AAAAAAF |\n"
       "  F             AAAAAAF |\n"
       "  FFFFFFFFFFFFFFAAAAAAF |\n"
       "  F             AAAAAAF |\n"
       "  F             AAAAAAF |\n"
       "  F             kAAAAAF |\n"
       "  F                   F |\n"
       "                        |\n"},
      {"main display, side by side, inverted", 2, true, GROUP_GAUGE_SIDE_BY_SIDE,
       "                        |\n"
       "  F                   F |\n"
       "  FBBBBBBBBBBBBBk     F |\n"
       "  FAAAAAAAAAAAAAA     F |\n"
       "  FAAAAAAAAAAAAAA     F |\n"
       "  FAAAAAAAAAAAAAAFFFF F |\n"
       "  FAAAAAAAAAAAAAA     F |\n"
       "  FAAAAAAAAAAAAAA     F |\n"
       "  FAAAAAAAAAAAAAA     F |\n"
       "  F                   F |\n"
       "                        |\n"},
  };
  // Every case draws the same 30 of 100, so only placement, inversion and style change the
  // picture.
  for (const gauge_case& c : cases) {
    // The trace names the failing case, since all eight use the same EXPECT line.
    SCOPED_TRACE(c.what);
    // 30 of 100 over 20 pixels: 6 filled.
    EXPECT_EQ(draw(30, 100, c.placement, c.inverted, c.style), c.expected);
  }
}

TEST(GroupGauge, EmptyFullAndAbsentGauges)
{
  // With a current of 0 the frame is still drawn, but not even a one-pixel fill or edge.
  const std::string frame_only_side_column = draw(0, 100, 1, false, GROUP_GAUGE_STACKED);
  // Nothing filled: no sliver of fill or edge at the gauge's start.
  EXPECT_EQ(frame_only_side_column.find_first_of("AB"), std::string::npos) << frame_only_side_column;
  // A negative current is drawn as nothing filled, as 0 is.
  const std::string frame_only_main_display = draw(-5, 100, 2, false, GROUP_GAUGE_SIDE_BY_SIDE);
  EXPECT_EQ(frame_only_main_display.find_first_of("AB"), std::string::npos) << frame_only_main_display;
  // Nothing at all, not even the frame, when both values are below 1.
  EXPECT_EQ(draw(0, 0, 1, false, GROUP_GAUGE_STACKED).find_first_not_of(" |\n"), std::string::npos);
  // This holds for the main display, the side-by-side style and an inverted gauge too.
  EXPECT_EQ(draw(-3, -1, 2, true, GROUP_GAUGE_SIDE_BY_SIDE).find_first_not_of(" |\n"), std::string::npos);
  // Full at once for a hostile value, and inverted shows nothing missing.
  EXPECT_EQ(draw(INT_MAX, 1, 1, false, GROUP_GAUGE_STACKED), draw(100, 100, 1, false, GROUP_GAUGE_STACKED));
  const std::string full = draw(100, 100, 1, false, GROUP_GAUGE_STACKED);
  // Full, the edge row runs from x = 5 to 23 and the black end sits on the gauge's last column, x
  // = 24.
  EXPECT_NE(full.find(" FBBBBBBBBBBBBBBBBBBBk  |\n FAAAAAAAAAAAAAAAAAAAA  |\n"), std::string::npos) << full;
  // Inverted shows the missing share, which is zero at 100 of 100, so neither fill nor edge
  // appears.
  EXPECT_EQ(draw(100, 100, 1, true, GROUP_GAUGE_STACKED).find_first_of("AB"), std::string::npos);
}

TEST(GroupGauge, UnplacedDisplayDrawsAsTheSideColumn)
{
  // Each inversion and style is compared, so an unplaced display matches the side column in all
  // four combinations.
  for (bool inverted : {false, true})
    for (int style : {GROUP_GAUGE_STACKED, GROUP_GAUGE_SIDE_BY_SIDE})
      EXPECT_EQ(draw(30, 100, 0, inverted, style), draw(30, 100, 1, inverted, style));
}
