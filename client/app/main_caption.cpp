/*
 * Computes where the caption's logo and text sit and which rectangle takes clicks, from the
 * layout, client size and both sizes. caption_hit then tests a pointer against that rectangle.
 */
#include "main_caption.h"

#include <algorithm>

caption_placement place_caption(int layout, int w, int h, int tw, int th, int lw, int lh)
{
  caption_placement c;
  c.width = std::max(tw, lw);
  // Example: text 20 high and a logo 60 high give a rectangle 75 high.
  c.height = th + lh - 5;
  const int middle = c.width / 2;
  if (layout == 2) {
    c.logo_x = middle - lw / 2;
    c.logo_y = 0;
    c.text_x = middle - tw / 2;
    c.text_y = lh - 5;
    c.x = 0;
    c.y = 0;
  } else if (layout == 1) {
    c.logo_x = middle - lw / 2;
    c.logo_y = h - lh - th + 10;
    c.text_x = middle - tw / 2;
    c.text_y = h - th;
    c.x = 0;
    c.y = h - c.height;
  } else {
    c.logo_x = w - middle - lw / 2;
    c.logo_y = h - lh - th + 10;
    c.text_x = w - middle - tw / 2;
    c.text_y = h - th;
    c.x = w - c.width;
    c.y = h - c.height;
  }
  return c;
}

bool caption_hit(const caption_placement& c, int x, int y)
{
  return x > c.x && x < c.x + c.width && y > c.y && y < c.y + c.height;
}
