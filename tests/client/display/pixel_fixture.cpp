/*
 * These helpers read a vorn_bitmap back pixel by pixel through wxAlphaPixelData. pixel_at does the
 * raw read, rgb_at drops the alpha, and row_mask and count_not scan the bitmap through rgb_at.
 */
#include "pixel_fixture.h"

#include <wx/rawbmp.h>

rgba pixel_at(const vorn_bitmap& bitmap, int x, int y)
{
  wxAlphaPixelData data(const_cast<vorn_bitmap&>(bitmap));
  // If raw access fails, every channel is -1, so the result can match no real colour.
  if (!data)
    return {-1, -1, -1, -1};
  wxAlphaPixelData::Iterator p(data);
  p.MoveTo(data, x, y);
  return {p.Red(), p.Green(), p.Blue(), p.Alpha()};
}

vorn_rgb rgb_at(const vorn_bitmap& bitmap, int x, int y)
{
  rgba p = pixel_at(bitmap, x, y);
  return vorn_rgb{p[0], p[1], p[2]};
}

std::string row_mask(const vorn_bitmap& bitmap, int y, const vorn_rgb& colour)
{
  std::string out;
  for (int x = 0; x < bitmap.GetWidth(); ++x)
    out += rgb_at(bitmap, x, y) == colour ? '#' : '.';
  return out;
}

int count_not(const vorn_bitmap& bitmap, const vorn_rgb& colour)
{
  int n = 0;
  for (int y = 0; y < bitmap.GetHeight(); ++y)
    for (int x = 0; x < bitmap.GetWidth(); ++x)
      n += rgb_at(bitmap, x, y) != colour;
  return n;
}
