#pragma once
// Reading bitmaps back in tests: pixels as R, G, B, A through raw access.

#include <array>
#include <string>

#include "vorn_bitmap.h"

using rgba = std::array<int, 4>;

inline vorn_rgb rgb(int r, int g, int b)
{
  return vorn_rgb{r, g, b};
}

rgba pixel_at(const vorn_bitmap& bitmap, int x, int y);
vorn_rgb rgb_at(const vorn_bitmap& bitmap, int x, int y);
// One character per pixel of row y: '#' where the pixel is colour, '.' elsewhere.
std::string row_mask(const vorn_bitmap& bitmap, int y, const vorn_rgb& colour);
// Number of pixels of the whole bitmap that are not colour.
int count_not(const vorn_bitmap& bitmap, const vorn_rgb& colour);

#include <ostream>
inline std::ostream& operator<<(std::ostream& os, const vorn_rgb& c)
{
  return os << "(" << c.red << "," << c.green << "," << c.blue << ")";
}
