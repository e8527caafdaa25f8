#pragma once
// Reading texts back from pictures drawn with the real (antialiased) fonts:
// a glyph pixel is the ground blended toward the ink, so a text's colour is
// found by the direction of that blend, and a text's content by drawing the
// expected text the same way over the same ground and comparing.
// GUI thread only.

#include "pixel_fixture.h"
#include "vorn_bitmap.h"
#include "vorn_glyph_font.h"

#include <algorithm>

// Pixels of the rectangle [x0, x1) x [y0, y1) that are the ground moved at
// least halfway toward the ink, and nowhere else (within rounding).
inline int ink_pixels(const vorn_bitmap& bitmap, int x0, int y0, int x1, int y1, const vorn_rgb& ground,
                      const vorn_rgb& ink)
{
  const double dr = ink.red - ground.red, dg = ink.green - ground.green, db = ink.blue - ground.blue;
  const double length2 = dr * dr + dg * dg + db * db;
  if (length2 == 0)
    return 0;
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, bitmap.GetHeight()); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, bitmap.GetWidth()); ++x) {
      const vorn_rgb p = rgb_at(bitmap, x, y);
      const double pr = p.red - ground.red, pg = p.green - ground.green, pb = p.blue - ground.blue;
      const double t = (pr * dr + pg * dg + pb * db) / length2;
      const double er = pr - t * dr, eg = pg - t * dg, eb = pb - t * db;
      n += t >= 0.5 && t <= 1.01 && er * er + eg * eg + eb * eb <= 12;
    }
  return n;
}

// Pixels of the text's box at (x, y), left of right_end, that differ from
// the text drawn in ink over plain ground; inked (if given) gets the number
// of those pixels the expected text changes.
inline int text_mismatch(const vorn_bitmap& bitmap, const vorn_glyph_font& font, const char* text, int x, int y,
                         const vorn_rgb& ink, const vorn_rgb& ground, int* inked = nullptr,
                         int right_end = 1 << 30)
{
  vorn_bitmap expected(bitmap.GetWidth(), bitmap.GetHeight());
  expected.Clear(ground);
  expected.DrawTextTransparent(font, text, x, y, ink);
  int w = 0, h = 0;
  vorn_bitmap::GetTextExtent(font, text, &w, &h);
  int differing = 0, changed = 0;
  for (int py = std::max(y, 0); py < std::min(y + h, bitmap.GetHeight()); ++py)
    for (int px = std::max(x, 0); px < std::min({x + w, bitmap.GetWidth(), right_end}); ++px) {
      differing += !(rgb_at(bitmap, px, py) == rgb_at(expected, px, py));
      changed += !(rgb_at(expected, px, py) == ground);
    }
  if (inked)
    *inked = changed;
  return differing;
}
