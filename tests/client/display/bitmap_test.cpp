/*
 * Checks vorn_bitmap's drawing primitives pixel by pixel: clearing and single pixels, copies,
 * rectangles, circles, gradients, lines, polygons, bitmap copies, borders and glyph text. Each
 * test starts from a bitmap made by cleared, draws on it, then reads the result back through the
 * pixel_fixture helpers. Most reads are row_mask strings, in which '#' marks a pixel of the asked
 * colour and '.' any other. The GlyphText tests compare drawn text against the font's own coverage
 * table, so they hold for whatever glyph shapes the font has.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pixel_fixture.h"
#include "vorn_bitmap.h"
#include "vorn_glyph_font.h"

namespace {

const vorn_rgb black{0, 0, 0};
const vorn_rgb white{255, 255, 255};
const vorn_rgb red{255, 0, 0};
const vorn_rgb green{0, 255, 0};

// Makes a w by h bitmap filled with one colour, black unless given, so that counts such as
// count_not(b, black) measure only what a test draws afterwards.
vorn_bitmap cleared(int w, int h, const vorn_rgb& c = black)
{
  vorn_bitmap b(w, h);
  b.Clear(c);
  return b;
}

// Number of pixels in row y that have colour c, counted from the '#' marks of row_mask.
int row_count(const vorn_bitmap& b, int y, const vorn_rgb& c)
{
  std::string m = row_mask(b, y, c);
  return int(std::count(m.begin(), m.end(), '#'));
}

}  // namespace

// A bitmap made by size is 32 bits deep, with every pixel's alpha at 255; a default-made one is 16
// by 16.
TEST(VornBitmap, MadeBySizeIsOpaqueAndDefaultIs16)
{
  vorn_bitmap b(7, 5);
  EXPECT_EQ(7, b.GetWidth());
  EXPECT_EQ(5, b.GetHeight());
  EXPECT_EQ(32, b.GetDepth());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(255, pixel_at(b, x, y)[3]);
  vorn_bitmap d;
  EXPECT_EQ(16, d.GetWidth());
  EXPECT_EQ(16, d.GetHeight());
}

TEST(VornBitmap, ClearAndPixelsInsideOnly)
{
  vorn_bitmap b = cleared(4, 3, rgb(1, 2, 3));
  EXPECT_EQ((rgba{1, 2, 3, 255}), pixel_at(b, 3, 2));
  // Only (1, 1) is inside the 4 by 3 bitmap. x -1, x 4 (the width) and y 3 (the height) fall just
  // outside, so those writes are dropped and exactly one pixel differs from the clear colour.
  b.SetPixel(1, 1, red);
  b.SetPixel(-1, 0, red);
  b.SetPixel(4, 0, red);
  b.SetPixel(0, 3, red);
  EXPECT_EQ(1, count_not(b, rgb(1, 2, 3)));
  EXPECT_EQ(red, rgb_at(b, 1, 1));
  // Each component keeps its low byte rather than being clamped: 0x1ff gives 0xff, 0x180 gives
  // 0x80 (not 0xff) and -1 gives 0xff.
  b.SetPixelRGB(0, 0, 0x1ff, 0x180, -1);
  EXPECT_EQ((rgba{0xff, 0x80, 0xff, 255}), pixel_at(b, 0, 0));
}

TEST(VornBitmap, CopiesAreDeep)
{
  vorn_bitmap a = cleared(5, 5, red);
  // Clearing the copy must leave the source red, so the two do not share pixels.
  vorn_bitmap b(a);
  b.Clear(green);
  EXPECT_EQ(red, rgb_at(a, 2, 2));
  vorn_bitmap c(2, 2);
  // copy_from returns the bitmap it was called on and takes the source's size, 5 in place of 2.
  EXPECT_EQ(&c, c.copy_from(a));
  EXPECT_EQ(5, c.GetWidth());
  c.SetPixel(0, 0, green);
  EXPECT_EQ(red, rgb_at(a, 0, 0));
  EXPECT_EQ(green, rgb_at(c, 0, 0));
}

TEST(VornBitmap, FilledRectangleCornersInAnyOrderAndClipped)
{
  vorn_bitmap a = cleared(8, 8), b = cleared(8, 8);
  // Both corners are inclusive, whichever comes first: 2 to 5 is 4 columns by 4 rows, 16 pixels.
  a.DrawFilledRectangle(2, 2, 5, 5, red);
  b.DrawFilledRectangle(5, 5, 2, 2, red);
  EXPECT_EQ(16, count_not(a, black));
  for (int y = 0; y < 8; ++y)
    EXPECT_EQ(row_mask(a, y, red), row_mask(b, y, red));
  EXPECT_EQ("..####..", row_mask(a, 3, red));
  vorn_bitmap c = cleared(8, 8);
  // These two rectangles lie wholly left of and wholly above the bitmap, so nothing is drawn.
  c.DrawFilledRectangle(-5, 0, -1, 7, red);
  c.DrawFilledRectangle(0, -9, 7, -2, red);
  EXPECT_EQ(0, count_not(c, black));
  // Clipped to columns 0 and 1 over all 8 rows: 2 times 8 = 16 pixels.
  c.DrawFilledRectangle(-3, -3, 1, 20, red);
  EXPECT_EQ(16, count_not(c, black));
}

TEST(VornBitmap, CircleRowsFollowFullerRadius)
{
  struct {
    int radius;
    std::vector<int> rows;
  } cases[] = {{0, {1}}, {1, {3, 3, 3}}, {2, {3, 5, 5, 5, 3}}, {-4, {1}}};
  for (const auto& c : cases) {
    vorn_bitmap b = cleared(11, 11);
    b.DrawFilledCircle(5, 5, c.radius, red);
    // A negative radius is read over one row only, the centre row.
    int r = std::max(c.radius, 0);
    std::vector<int> got;
    for (int y = 5 - r; y <= 5 + r; ++y)
      got.push_back(row_count(b, y, red));
    EXPECT_EQ(c.rows, got) << "radius " << c.radius;
    // Drawing keeps the centre pixel opaque.
    EXPECT_EQ(255, pixel_at(b, 5, 5)[3]);
  }
  vorn_bitmap edge = cleared(4, 4);
  // Centred on the corner with radius 2, the circle reaches columns -2 to 2 on row 0; only columns
  // 0 to 2 are in the bitmap.
  edge.DrawFilledCircle(0, 0, 2, red);
  EXPECT_EQ("###.", row_mask(edge, 0, red));
  // Centred at y 10, the circle spans rows 8 to 12, all below the 4-row bitmap, so nothing is
  // drawn.
  edge.DrawFilledCircle(2, 10, 2, green);
  EXPECT_EQ(0, row_count(edge, 3, green));
}

TEST(VornBitmap, XGradientStopsOneStepShortOfSecondColour)
{
  vorn_bitmap b = cleared(5, 2);
  // The gradient covers three columns, 1 to 3. The values match a step of 255*256/4 = 16320 per
  // column, with the first column already one step in: 16320/256 = 63, 32640/256 = 127 and
  // 48960/256 = 191. White itself is never reached, and column 4, outside the rectangle, stays
  // black.
  b.DrawXGradientRectangle(1, 0, 3, 1, black, white);
  EXPECT_EQ(63, pixel_at(b, 1, 1)[0]);
  EXPECT_EQ(127, pixel_at(b, 2, 0)[1]);
  EXPECT_EQ(191, pixel_at(b, 3, 1)[2]);
  EXPECT_EQ(black, rgb_at(b, 4, 0));

  // Cut at the left edge: the run starts at the bitmap's edge.
  vorn_bitmap c = cleared(2, 1);
  // Uncut, x 0 would be the second column and get 127. Cut, it gets the first step's 63, and x 1
  // gets 127.
  c.DrawXGradientRectangle(-1, 0, 1, 0, black, white);
  EXPECT_EQ(63, pixel_at(c, 0, 0)[0]);
  EXPECT_EQ(127, pixel_at(c, 1, 0)[0]);
}

TEST(VornBitmap, YGradientRunsDownAndKeepsAlpha)
{
  vorn_bitmap b = cleared(2, 3);
  // The gradient covers three rows, 0 to 2, stepping down from white to 191, 127 and 63; both
  // columns of a row match.
  b.DrawYGradientRectangle(0, 0, 1, 2, white, black);
  EXPECT_EQ(255 - 64, pixel_at(b, 0, 0)[0]);  // 255*256 - 16320 = 48960 -> 191
  EXPECT_EQ(pixel_at(b, 0, 1), pixel_at(b, 1, 1));
  EXPECT_EQ(127, pixel_at(b, 1, 1)[0]);
  EXPECT_EQ(63, pixel_at(b, 1, 2)[0]);
  // The gradient leaves alpha at 255 on the last row as well.
  EXPECT_EQ(255, pixel_at(b, 1, 2)[3]);
}

TEST(VornBitmap, GradientLineStartsAtFirstColour)
{
  vorn_bitmap b = cleared(4, 1, red);
  // Four pixels. Unlike the x gradient, the first pixel takes the first colour itself, then 63,
  // 127 and 191, so the last stops short of white.
  b.DrawGradientLine(0, 0, 3, 0, black, white);
  EXPECT_EQ(0, pixel_at(b, 0, 0)[0]);
  EXPECT_EQ(63, pixel_at(b, 1, 0)[0]);
  EXPECT_EQ(127, pixel_at(b, 2, 0)[0]);
  EXPECT_EQ(191, pixel_at(b, 3, 0)[0]);
  // Drawn backwards the first colour is still at (x1, y1).
  vorn_bitmap c = cleared(4, 4, red);
  // Reversed, (3, 3) is the start and gets black, while (0, 0) at the far end gets the fourth
  // step, 191.
  c.DrawGradientLine(3, 3, 0, 0, black, white);
  EXPECT_EQ(black, rgb_at(c, 3, 3));
  EXPECT_EQ(191, pixel_at(c, 0, 0)[1]);
}

TEST(VornBitmap, LinesIncludeBothEnds)
{
  // Each case gives the start and end of a line, then every pixel it must set. The count check in
  // the loop also proves that no other pixel is set. (0, 0) to (4, 2) steps down a row every two
  // columns.
  struct {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> pixels;
  } cases[] = {
      {1, 1, 1, 1, {{1, 1}}},
      {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {3, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 4, 0, 2, {{0, 2}, {0, 3}, {0, 4}}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
  };
  for (const auto& c : cases) {
    vorn_bitmap b = cleared(6, 6);
    b.DrawLine(c.x1, c.y1, c.x2, c.y2, red);
    EXPECT_EQ(int(c.pixels.size()), count_not(b, black)) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    for (auto [x, y] : c.pixels)
      EXPECT_EQ(red, rgb_at(b, x, y)) << x << "," << y;
  }
  vorn_bitmap clipped = cleared(3, 3);
  // The line runs from x -5 to 10 across a 3-wide bitmap, so only columns 0 to 2 of row 1 are set.
  clipped.DrawLine(-5, 1, 10, 1, red);
  EXPECT_EQ("###", row_mask(clipped, 1, red));
}

TEST(VornBitmap, SquarePolygonTopRowIsOutlineOnly)
{
  const vorn_rgb fill{0, 0, 200}, outline{200, 0, 0};
  vorn_bitmap b = cleared(14, 14);
  // A 10 by 10 square given as four x, y pairs; the offset (1, 1) passed to DrawPolygon puts its
  // corners at 1 and 11.
  const int square[] = {0, 0, 10, 0, 10, 10, 0, 10};
  b.DrawPolygon(4, square, 1, 1, outline, fill);
  // Row 1, the top edge, is outline on columns 1 to 11 with no fill. Inner rows have outline at
  // columns 1 and 11 and fill on columns 2 to 10 between them.
  EXPECT_EQ(".###########..", row_mask(b, 1, outline));
  EXPECT_EQ(".#.........#..", row_mask(b, 5, outline));
  EXPECT_EQ("..#########...", row_mask(b, 5, fill));
  EXPECT_EQ(".###########..", row_mask(b, 11, outline));
  // Nothing is drawn outside rows 1 to 11.
  EXPECT_EQ(0, row_count(b, 12, outline) + row_count(b, 0, outline));
}

TEST(VornBitmap, ConcavePolygonLeavesItsNotchEmpty)
{
  // A "U": the notch between the arms stays background.
  const vorn_rgb fill{0, 0, 200}, outline{200, 0, 0};
  vorn_bitmap b = cleared(20, 20);
  // Eight vertices. The left arm spans x 2 to 6 and the right arm x 12 to 16, joined below y 12 by
  // a base that reaches y 17. The notch is x 6 to 12 above y 12.
  const int u[] = {2, 2, 6, 2, 6, 12, 12, 12, 12, 2, 16, 2, 16, 17, 2, 17};
  b.DrawPolygon(8, u, 0, 0, outline, fill);
  // (9, 6) lies in the notch, (4, 6) and (14, 6) in the arms, (9, 15) in the base, and (9, 12) on
  // the notch's lower edge.
  EXPECT_EQ(black, rgb_at(b, 9, 6));
  EXPECT_EQ(fill, rgb_at(b, 4, 6));
  EXPECT_EQ(fill, rgb_at(b, 14, 6));
  EXPECT_EQ(fill, rgb_at(b, 9, 15));
  EXPECT_EQ(outline, rgb_at(b, 9, 12));
}

TEST(VornBitmap, PolygonPointCountsOutsideRangeDrawNothing)
{
  std::vector<int> ring;
  // 1001 points around a circle of radius 40 centred at (50, 50); the last point, at angle 2π,
  // repeats the first.
  for (int i = 0; i < 1001; ++i) {
    double a = 2 * M_PI * i / 1000.0;
    ring.push_back(int(std::lround(50 + 40 * std::cos(a))));
    ring.push_back(int(std::lround(50 + 40 * std::sin(a))));
  }
  vorn_bitmap b = cleared(100, 100);
  // Counts of 2 and 1001 draw nothing, while 1000 taken from the same array draws the filled ring.
  b.DrawPolygon(2, ring.data(), 0, 0, red, green);
  b.DrawPolygon(1001, ring.data(), 0, 0, red, green);
  EXPECT_EQ(0, count_not(b, black));
  b.DrawPolygon(1000, ring.data(), 0, 0, red, green);
  EXPECT_EQ(green, rgb_at(b, 50, 50));
  // (5, 5) lies more than 40 from the centre, outside the ring.
  EXPECT_EQ(black, rgb_at(b, 5, 5));
}

TEST(VornBitmap, BitmapCopiesClipAndUseAlpha)
{
  vorn_bitmap src = cleared(3, 3, red);
  src.SetPixel(0, 0, green);
  vorn_bitmap dest = cleared(4, 4);
  // The 3 by 3 source lands on columns -1 to 1 and rows 2 to 4. Columns 0 and 1 of rows 2 and 3
  // are inside, 4 pixels, and the green source corner falls at x -1, so all four are red.
  dest.DrawBitmapIgnoreAlpha(src, -1, 2);
  EXPECT_EQ("##..", row_mask(dest, 2, red));
  EXPECT_EQ("##..", row_mask(dest, 3, red));
  EXPECT_EQ(4, count_not(dest, black));

  wxImage image(2, 1);
  image.SetRGB(0, 0, 200, 100, 50);
  image.SetRGB(1, 0, 200, 100, 50);
  // SetAlpha writes into the alpha channel that InitAlpha creates, so InitAlpha must come first.
  image.InitAlpha();
  image.SetAlpha(0, 0, 128);
  image.SetAlpha(1, 0, 0);
  vorn_bitmap with_alpha(image);
  vorn_bitmap over = cleared(2, 1, white);
  // The expected results are the source colour times alpha/256: 200*128/256 = 100, then 50 and 25,
  // and black for alpha 0. The white underneath shows in neither pixel.
  over.DrawBitmapUseAlpha(with_alpha, 0, 0);
  EXPECT_EQ((rgba{100, 50, 25, 255}), pixel_at(over, 0, 0));
  EXPECT_EQ((rgba{0, 0, 0, 255}), pixel_at(over, 1, 0));
}

TEST(VornBitmap, BorderHasBlackCornersAndSideBordersTheirSides)
{
  vorn_bitmap b = cleared(5, 4, green);
  // On a 5 by 4 bitmap the red border skips the corners. Row 0 is red on columns 1 to 3, row 1
  // only on columns 0 and 4, and corner (4, 3) is black rather than the green fill.
  b.DrawBorder(red, 5, 4);
  EXPECT_EQ(".###.", row_mask(b, 0, red));
  EXPECT_EQ("#...#", row_mask(b, 1, red));
  EXPECT_EQ(black, rgb_at(b, 4, 3));

  vorn_bitmap s = cleared(5, 3);
  // With no colour given, the left and right borders together make row 1 white on columns 0, 3 and
  // 4 and grey 128 on column 1.
  s.DrawSideBorders(5, 3, VORN_SIDE_LEFT | VORN_SIDE_RIGHT, nullptr);
  EXPECT_EQ("#..##", row_mask(s, 1, white));
  EXPECT_EQ(".#...", row_mask(s, 1, rgb(128, 128, 128)));
  vorn_bitmap t = cleared(5, 3);
  // With a colour given, the top and bottom borders fill rows 0 and 2 with it and leave row 1
  // alone.
  t.DrawSideBorders(5, 3, VORN_SIDE_TOP | VORN_SIDE_BOTTOM, &red);
  EXPECT_EQ("#####", row_mask(t, 0, red));
  EXPECT_EQ(".....", row_mask(t, 1, red));
  EXPECT_EQ("#####", row_mask(t, 2, red));
}

class GlyphText : public ::testing::Test {
protected:
  // create_glyph_fonts(8) runs once for the whole suite, before its first test; font() then reads
  // main_font.
  static void SetUpTestSuite() { create_glyph_fonts(8); }
  const vorn_glyph_font& font() { return *main_font; }
};

TEST_F(GlyphText, FullCoverageWhiteIs254AndNoCoverageIsBackground)
{
  int w = 0, h = 0;
  // The bitmap is exactly the extent of one glyph, so the coverage table of '#' can be indexed as
  // y * w + x.
  font().GetTextExtent("#", &w, &h);
  vorn_bitmap b = cleared(w, h, red);
  // White on black over red: covered pixels are painted and uncovered ones take the background, so
  // no red should remain.
  b.DrawText(font(), "#", 0, 0, white, black);
  int full = 0, background = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int v = font().coverage('#')[y * w + x];
      rgba p = pixel_at(b, x, y);
      if (v == 255) {
        ++full;
        // Full coverage of white gives 255*255/256 = 254, not 255.
        EXPECT_EQ(254, p[0]);
      } else if (v == 0) {
        ++background;
        EXPECT_EQ((rgba{0, 0, 0, 255}), p);
      } else {
        // Partial coverage v gives 255*v/256 in the green channel; for example, v 128 gives 127.
        EXPECT_EQ(255 * v / 256, p[1]);
      }
    }
  EXPECT_GT(full + background, 0);
  // The glyph must have uncovered pixels, so the background check above runs at least once.
  EXPECT_GT(background, 0);
}

TEST_F(GlyphText, TransparentTextLeavesUncoveredPixels)
{
  int w = 0, h = 0;
  font().GetTextExtent("i", &w, &h);
  vorn_bitmap b = cleared(w, h, green);
  // Only the red foreground is drawn, so pixels with coverage 0 keep the green clear.
  b.DrawTextTransparent(font(), "i", 0, 0, red);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (font().coverage('i')[y * w + x] == 0) {
        EXPECT_EQ(green, rgb_at(b, x, y));
      }
  EXPECT_GT(count_not(b, green), 0);
}

TEST_F(GlyphText, ClippedPositions)
{
  int w = 0, h = 0;
  font().GetTextExtent("MM", &w, &h);
  vorn_bitmap b = cleared(w, h);
  // At y = h the text starts just below the bitmap, so nothing is drawn.
  b.DrawText(font(), "MM", 0, h, white, red);
  EXPECT_EQ(0, count_not(b, black));
  // Shifted left by w/2, part of the text must still land on the bitmap.
  b.DrawText(font(), "MM", -w / 2, 0, white, red);
  EXPECT_GT(count_not(b, black), 0);
  // The right half (the second M's place) stays untouched.
  for (int y = 0; y < h; ++y)
    EXPECT_EQ(black, rgb_at(b, w - 1, y));
}

// A text drawn in a field: inside the field every pixel is what the plain
// text drawing gives, outside it every pixel keeps its colour, whether the
// field cuts a glyph, reaches past the bitmap or is empty.
TEST_F(GlyphText, TextInAFieldLeavesEveryPixelOutsideTheField)
{
  const char* const text = "MWMWMW";
  int w = 0, h = 0;
  font().GetTextExtent(text, &w, &h);
  vorn_bitmap plain = cleared(w + 8, h + 4, green);
  // Reference image: the same text drawn with no field, 4 pixels in and 2 down, on a bitmap 8
  // wider and 4 taller than the text.
  plain.DrawTextTransparent(font(), text, 4, 2, red);

  struct field_case {
    const char* what;
    // The inside test below reads the field as left, top, right and bottom, all inclusive; a right
    // edge less than the left makes the empty case.
    vorn_text_clip field;
  };
  const field_case cases[] = {
      {"whole bitmap", {0, 0, w + 7, h + 3}},
      {"cuts glyphs on both sides and rows", {7, 3, w - 3, h - 1}},
      {"reaches past the bitmap", {-50, -50, w + 100, h + 100}},
      {"one column", {w / 2, 0, w / 2, h + 3}},
      {"empty", {10, 0, 9, h + 3}},
      {"wholly left of the text", {0, 0, 3, h + 3}},
  };
  for (const field_case& c : cases) {
    SCOPED_TRACE(c.what);
    vorn_bitmap b = cleared(w + 8, h + 4, green);
    b.DrawTextTransparentInField(font(), text, 4, 2, red, c.field);
    for (int y = 0; y < h + 4; ++y)
      for (int x = 0; x < w + 8; ++x) {
        const bool inside = x >= c.field.left && x <= c.field.right && y >= c.field.top && y <= c.field.bottom;
        // ASSERT stops at the first wrong pixel of a case rather than reporting every pixel after
        // it.
        ASSERT_EQ(inside ? rgb_at(plain, x, y) : green, rgb_at(b, x, y)) << x << "," << y;
      }
  }
}

TEST_F(GlyphText, HighBytesDrawAsTheirLowSlot)
{
  int w = 0, h = 0;
  font().GetTextExtent("A", &w, &h);
  vorn_bitmap a = cleared(w, h), c = cleared(w, h);
  a.DrawText(font(), "A", 0, 0, white, black);
  // 0xC1 is 0x80 above 'A' (0x41) and must draw the same rows.
  c.DrawText(font(), "\xC1", 0, 0, white, black);
  for (int y = 0; y < h; ++y)
    EXPECT_EQ(row_mask(a, y, white), row_mask(c, y, white));
}

TEST_F(GlyphText, FitTextToWidth)
{
  std::string narrow(300, 'i');
  // Even with room to spare, 300 narrow characters fit only 254.
  EXPECT_EQ(254, vorn_bitmap::fit_text_to_width(font(), narrow.c_str(), 100000));
  // With 2 pixels not even one W fits, yet 1 is returned.
  EXPECT_EQ(1, vorn_bitmap::fit_text_to_width(font(), "WWW", 2));
  int w = font().glyph_width('W');
  // Three W need 3 * w + 2 pixels; one pixel less fits only two.
  EXPECT_EQ(3, vorn_bitmap::fit_text_to_width(font(), "WWW", 3 * w + 2));
  EXPECT_EQ(2, vorn_bitmap::fit_text_to_width(font(), "WWW", 3 * w + 1));
}
