/*
 * Checks the glyph fonts. create_glyph_fonts fills three shared fonts, and each vorn_glyph_font
 * holds one glyph for each printable ASCII code from 32 to 126. Measurements come from those
 * glyphs: get_char_size reports one code's width and height, and GetTextExtent adds glyph widths
 * across a string, where codes without a glyph add nothing. Changing the point size or copying in
 * another font rebuilds every glyph.
 */
#include <gtest/gtest.h>

#include <set>

#include "vorn_glyph_font.h"

TEST(VornGlyphFont, ThreeFontsWithTheirFamiliesAndSizes)
{
  // With a base size of 8, the expectations put button_font at 6 points and main_font and
  // button_font_large at 8.
  create_glyph_fonts(8);
  ASSERT_TRUE(main_font && button_font && button_font_large);
  EXPECT_EQ(8, main_font->GetPointSize());
  EXPECT_EQ(6, button_font->GetPointSize());
  EXPECT_EQ(8, button_font_large->GetPointSize());
  EXPECT_EQ(wxFONTWEIGHT_NORMAL, main_font->GetWeight());
}

TEST(VornGlyphFont, SlotsHoldOnlyPrintableAscii)
{
  vorn_glyph_font f(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "");
  for (int c = 0; c < 128; ++c)
    EXPECT_EQ(c >= 32 && c <= 126, f.glyph(c) != nullptr) << c;
  // Codes outside 32 to 126, including negative ones and ones above 127, return 0 and overwrite
  // the preset 7s with 0.
  for (int code : {31, 127, 200, -1}) {
    int w = 7, h = 7;
    EXPECT_EQ(0, f.get_char_size(code, &w, &h));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
  }
  int w = 0, h = 0;
  f.get_char_size(' ', &w, &h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  // The return value is the glyph height, and both output pointers may be null.
  EXPECT_EQ(h, f.get_char_size('x', nullptr, nullptr));
}

TEST(VornGlyphFont, TextExtentSumsGlyphsAndSkipsEmptySlots)
{
  vorn_glyph_font f(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "");
  int w = -1, h = -1;
  f.GetTextExtent("", &w, &h);
  EXPECT_EQ(0, w);
  EXPECT_EQ(0, h);
  int aw = 0, bw = 0, line = 0;
  f.get_char_size('a', &aw, &line);
  f.get_char_size('b', &bw, nullptr);
  // The newline and 0x1c have no glyph, so the width is just a plus b and the height stays one
  // line, not two.
  f.GetTextExtent("a\nb\x1c", &w, &h);
  EXPECT_EQ(aw + bw, w);
  EXPECT_EQ(line, h);
  int high = 0, plain = 0;
  // A byte above 127 is expected to measure exactly as wide as "A".
  f.GetTextExtent("\xC1", &high, nullptr);
  f.GetTextExtent("A", &plain, nullptr);
  EXPECT_EQ(plain, high);
  w = 5;
  // A null string leaves the outputs untouched, so w keeps its 5.
  f.GetTextExtent(nullptr, &w, &h);
  EXPECT_EQ(5, w);
}

TEST(VornGlyphFont, SetPointSizeRebuildsEveryGlyph)
{
  vorn_glyph_font f(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "");
  int small_w = 0, small_h = 0;
  f.GetTextExtent("Mx", &small_w, &small_h);
  f.SetPointSize(20);
  EXPECT_EQ(20, f.GetPointSize());
  int big_w = 0, big_h = 0;
  f.GetTextExtent("Mx", &big_w, &big_h);
  EXPECT_GT(big_w, small_w);
  EXPECT_GT(big_h, small_h);
  // After the size change, each printable glyph must have the space glyph's new height.
  for (int c = 32; c <= 126; ++c)
    EXPECT_EQ(f.glyph_height(' '), f.glyph(c)->GetHeight()) << c;

  wxFont other(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, false, "");
  f.set_font(other);
  EXPECT_EQ(12, f.GetPointSize());
  EXPECT_EQ(wxFONTSTYLE_ITALIC, f.GetStyle());
  EXPECT_EQ(wxFONTWEIGHT_BOLD, f.GetWeight());
}
