#pragma once
// The field a text is drawn in: columns left..right and rows top..bottom of a
// bitmap, all four included. Texts from the server can be of any length and
// a font of any height, so a panel that draws several texts side by side
// hands each its field and no glyph pixel lands outside it.
// Plain value; any thread.

struct vorn_text_clip {
  int left = 0, top = 0, right = -1, bottom = -1;

  bool empty() const { return left > right || top > bottom; }
};
