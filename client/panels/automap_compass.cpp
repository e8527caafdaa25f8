/*
 * Draws the ten exit arrows of the compass and maps a point back to one of the same direction
 * codes. The hit test and the drawing share one layout: up and down sit in the right-hand column
 * at the top and bottom, and the eight compass directions sit around the centre. draw_compass
 * builds one row per arrow and passes each row to draw_exit_arrow. draw_exit_arrow picks colours
 * from the hover and exit state and calls draw_arrow for the shape and its halo.
 */
#include "automap_compass.h"

#include <cmath>

#include "vorn_direction_angle.h"
#include "vorn_glyph_font.h"

int compass_hit_test(int view_size, int cell_size, int x, int y)
{
  const int v = view_size;
  // The up and down zones are the top and bottom 16% of the rightmost 16% of the view, where
  // draw_compass puts the U and D arrows at 8% and 92%.
  if (x >= v * 84 / 100) {
    if (y >= v * 84 / 100)
      return COMPASS_DOWN;
    if (y <= v * 16 / 100)
      return COMPASS_UP;
  }
  const int dx = x - v / 2, dy = y - v / 2;
  // A square of half-width cell_size + 1 around the middle of the view answers no direction.
  const int centre = cell_size + 1;
  if (dx >= -centre && dx <= centre && dy >= -centre && dy <= centre)
    return COMPASS_NONE;
  // Eight sectors of 45 degrees, east first, going clockwise on the screen.
  const int o = (vorn_direction_angle(dx, dy) + 22) / 45;
  // An angle of 338 gives o = 8, which wraps back to 1 (east); otherwise the sector is shifted up
  // by one, so o = 2 gives 3 (south).
  return o + 1 > 8 ? o - 7 : o + 1;
}

const char* compass_direction_word(int code)
{
  static const char* const words[] = {nullptr,     "east",      "southeast", "south", "southwest", "west",
                                      "northwest", "north",     "northeast", "down",  "up"};
  return code >= 1 && code <= 10 ? words[code] : nullptr;
}

namespace {

int nearest(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

void draw_arrow(vorn_bitmap& bitmap, int x, int y, int angle, int length, const vorn_rgb& outline,
                const vorn_rgb& fill)
{
  // With angle 0 and length 20, q is 5, ax is 5 and py is 5. The tip lands 20 pixels above (x, y)
  // and the head corners 20 pixels to either side; the shaft runs from -10 to 10 and reaches 15
  // below.
  const int q = length / 4;
  const double radians = angle * 3.1415926536 / 180;
  const double s = std::sin(radians), k = std::cos(radians);
  const int ax = nearest(q * k), ay = nearest(q * s);    // along the shaft, across the screen
  const int px = nearest(-q * s), py = nearest(q * k);   // toward the tail
  int points[14];
  points[0] = -4 * px, points[1] = -4 * py;               // the tip
  points[2] = 4 * ax, points[3] = 4 * ay;                 // head corners and shaft
  points[4] = 2 * ax, points[5] = 2 * ay;
  points[6] = points[4] + 3 * px, points[7] = points[5] + 3 * py;
  points[8] = points[6] - 4 * ax, points[9] = points[7] - 4 * ay;
  points[10] = points[8] - 3 * px, points[11] = points[9] - 3 * py;
  points[12] = points[10] - 2 * ax, points[13] = points[11] - 2 * ay;
  static const int halo[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  // Each of the seven edges, including the one closing back to the tip, is drawn eight times in
  // black, shifted one pixel in every direction. The polygon is then filled over them, which
  // leaves a one-pixel black rim.
  for (int i = 0; i < 7; ++i) {
    const int j = (i + 1) % 7;
    for (const auto& h : halo)
      bitmap.DrawLine(x + points[2 * i] + h[0], y + points[2 * i + 1] + h[1], x + points[2 * j] + h[0],
                      y + points[2 * j + 1] + h[1], vorn_color_black);
  }
  bitmap.DrawPolygon(7, points, x, y, outline, fill);
}

void draw_exit_arrow(vorn_bitmap& bitmap, int x, int y, int label_half_width, int label_half_height, int angle,
                     int length, bool hovered, bool available, const char* label)
{
  vorn_rgb outline, fill, text;
  // Available exits are lit green, brighter under the mouse. A missing exit under the mouse turns
  // dark red with a grey outline; otherwise it is dimmed, label included.
  if (available) {
    outline = {255, 255, 255};
    fill = hovered ? vorn_rgb{64, 160, 64} : vorn_rgb{32, 64, 32};
    text = {255, 255, 255};
  } else if (hovered) {
    outline = {128, 128, 128};
    fill = {64, 32, 32};
    text = {255, 255, 255};
  } else {
    outline = {96, 96, 96};
    fill = {32, 32, 32};
    text = {96, 96, 96};
  }
  draw_arrow(bitmap, x, y, angle, length, outline, fill);
  if (main_font)
    bitmap.DrawTextTransparent(*main_font, label, x - label_half_width, y - label_half_height, text);
}

void draw_compass(vorn_bitmap& bitmap, int view_size, int exits_mask, int hovered_direction)
{
  const int v = view_size, a = v / 2;
  // r2 is about r / sqrt 2, so the diagonal arrows sit on the same circle as the straight ones.
  // For a 250-pixel view, a is 125, r is 102 and r2 is 72, and the arrows are 20 and 25 long.
  const int r = v * 41 / 100, r2 = r * 71 / 100;
  int w_width = 0, w_height = 0, nw_width = 0, nw_height = 0;
  if (main_font) {
    vorn_bitmap::GetTextExtent(*main_font, "W", &w_width, &w_height);
    vorn_bitmap::GetTextExtent(*main_font, "NW", &nw_width, &nw_height);
  }
  struct arrow_row {
    int x, y, angle, length, direction, exit_bit;
    const char* label;
  };
  const int straight = v * 20 / 250, diagonal = v / 10;
  const arrow_row rows[] = {
      {a, a - r, 0, straight, COMPASS_NORTH, EXIT_NORTH, "N"},
      {a, a + r, 180, straight, COMPASS_SOUTH, EXIT_SOUTH, "S"},
      {a + r, a, 90, straight, COMPASS_EAST, EXIT_EAST, "E"},
      {a - r, a, 270, straight, COMPASS_WEST, EXIT_WEST, "W"},
      {v * 92 / 100, v * 92 / 100, 180, straight, COMPASS_DOWN, EXIT_DOWN, "D"},
      {v * 92 / 100, v * 8 / 100, 0, straight, COMPASS_UP, EXIT_UP, "U"},
      {a - r2, a - r2, -45, diagonal, COMPASS_NORTHWEST, EXIT_NORTHWEST, "NW"},
      {a + r2, a - r2, 45, diagonal, COMPASS_NORTHEAST, EXIT_NORTHEAST, "NE"},
      {a - r2, a + r2, -135, diagonal, COMPASS_SOUTHWEST, EXIT_SOUTHWEST, "SW"},
      {a + r2, a + r2, 135, diagonal, COMPASS_SOUTHEAST, EXIT_SOUTHEAST, "SE"},
  };
  for (int i = 0; i < 10; ++i) {
    const arrow_row& row = rows[i];
    // Each label is centred on (x, y), using the extent of "W" for the first six rows and of "NW"
    // for the four diagonals, so the rows must keep that order.
    const bool two_letters = i >= 6;
    draw_exit_arrow(bitmap, row.x, row.y, (two_letters ? nw_width : w_width) / 2,
                    (two_letters ? nw_height : w_height) / 2, row.angle, row.length,
                    hovered_direction == row.direction, (exits_mask & row.exit_bit) != 0, row.label);
  }
}
