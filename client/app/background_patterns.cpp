#include "background_patterns.h"

#include <algorithm>
#include <cstdint>

#include "vorn_colors.h"
#include "vorn_random.h"
#include "vorn_theme.h"

namespace {

// The generator of the stroke and ring patterns; only ever in its default
// state after a restart, so the patterns never change.
vorn_random paint_random;

// Shade 0 is the brightest, 2 the darkest; black before the themes exist.
vorn_rgb shade(int which) { return current_bg_theme ? current_bg_theme->shades[which] : vorn_color_black; }

const int cell = 5;

// One cell of 5 x 5 pixels per random number, row by row; every row starts
// from the generator's saved state mixed with its top pixel.
template <typename draw_cell>
void for_each_cell(int width, int height, draw_cell draw)
{
  for (int y = 0; y < height; y += cell) {
    paint_random.restart();
    paint_random.mix(y);
    for (int x = 0; x < width; x += cell)
      draw(x, y, paint_random.next_u32());
  }
}

// A 5-pixel stroke from (x, y) to the right, down, left or up.
void stroke(vorn_bitmap& bitmap, int x, int y, uint32_t r, const vorn_rgb& colour)
{
  static const int dx[4] = {cell, 0, -cell, 0};
  static const int dy[4] = {0, cell, 0, -cell};
  bitmap.DrawLine(x, y, x + dx[r & 3], y + dy[r & 3], colour);
}

}  // namespace

void clear_bitmap_black(vorn_bitmap& bitmap) { bitmap.Clear(vorn_color_black); }

void clear_bitmap_background(vorn_bitmap& bitmap) { bitmap.Clear(shade(2)); }

void draw_background_lines(vorn_bitmap& bitmap, int width, int height)
{
  bitmap.Clear(vorn_color_black);
  const vorn_rgb c2 = shade(1);
  for_each_cell(width, height, [&](int x, int y, uint32_t r) { stroke(bitmap, x, y, r, c2); });
}

void draw_background_two_colour_lines(vorn_bitmap& bitmap, int width, int height)
{
  bitmap.Clear(vorn_color_black);
  const vorn_rgb c1 = shade(0), c2 = shade(1);
  // About one stroke in eight in the brighter shade.
  for_each_cell(width, height,
                [&](int x, int y, uint32_t r) { stroke(bitmap, x, y, r, (r & 0x1C) == 0 ? c1 : c2); });
}

void draw_background_diagonal_maze(vorn_bitmap& bitmap, int width, int height)
{
  bitmap.Clear(vorn_color_black);
  const vorn_rgb c1 = shade(0), c2 = shade(1);
  for_each_cell(width, height, [&](int x, int y, uint32_t r) {
    const vorn_rgb& colour = (r & 2) ? c2 : c1;
    if (r & 1)
      bitmap.DrawLine(x, y, x + cell, y + cell, colour);
    else
      bitmap.DrawLine(x + cell, y, x, y + cell, colour);
  });
}

void draw_background_bubbles(vorn_bitmap& bitmap, int width, int height)
{
  bitmap.Clear(vorn_color_black);
  const vorn_rgb layer_colours[4] = {shade(2), shade(2), shade(1), shade(0)};
  const int rounded_width = (width + 15) / 16 * 16;
  for (int layer = 1; layer <= 4; ++layer) {
    const vorn_rgb& colour = layer_colours[layer - 1];
    // Unsigned: the seed wraps around like the generator's own arithmetic.
    uint32_t seed = 137u * layer + 169135542u;
    const uint32_t step = (static_cast<uint32_t>(layer) + 1234566u) * 16u;
    for (int y = 0; y < height; y += 16) {
      paint_random.restart();
      paint_random.mix(static_cast<int>(seed));
      for (int x = -16; x < rounded_width; x += 16) {
        const int cx = x + static_cast<int>(paint_random.next_u32() & 15);
        const int cy = y + static_cast<int>(paint_random.next_u32() & 15);
        const int r = static_cast<int>(paint_random.next_u32() & 15) / 4;
        bitmap.DrawFilledCircle(cx, cy, r + 2, colour);
        bitmap.DrawFilledCircle(cx, cy, r + 1, vorn_color_black);
      }
      seed += step;
    }
  }
}

void draw_background(vorn_bitmap& bitmap, int style)
{
  const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
  switch (style) {
  case BACKGROUND_BLACK:
    clear_bitmap_black(bitmap);
    break;
  case BACKGROUND_SOLID:
    clear_bitmap_background(bitmap);
    break;
  case BACKGROUND_LINES:
    draw_background_lines(bitmap, w, h);
    break;
  case BACKGROUND_BUBBLES:
    draw_background_bubbles(bitmap, w, h);
    break;
  case BACKGROUND_DIAGONAL_MAZE:
    draw_background_diagonal_maze(bitmap, w, h);
    break;
  default:
    draw_background_two_colour_lines(bitmap, w, h);
    break;
  }
}

background_plan plan_background(bool exists, int picture_width, int picture_height, int window_width,
                                int window_height, bool look_changed, bool force)
{
  background_plan plan;
  const bool covers = exists && picture_width >= window_width && picture_height >= window_height;
  if (covers && !look_changed && !force)
    return plan;
  plan.rebuild = true;
  if (covers) {
    plan.width = picture_width;
    plan.height = picture_height;
    return plan;
  }
  const int step = 256;
  plan.width = std::max(window_width, picture_width) / step * step + step;
  plan.height = std::max(window_height, picture_height) / step * step + step;
  return plan;
}
