#pragma once
// The compass rose drawn over the map while the mouse is inside it: ten
// arrows (eight directions, up and down), lit where the room has an exit,
// and the hit test that turns a point into the direction a click sends.
// GUI thread only (draws with the main font's glyphs).

#include "dirs_tag.h"
#include "vorn_bitmap.h"

// Direction codes of the hit test: 0 is the centre (no direction).
enum compass_direction {
  COMPASS_NONE = 0,
  COMPASS_EAST = 1,
  COMPASS_SOUTHEAST = 2,
  COMPASS_SOUTH = 3,
  COMPASS_SOUTHWEST = 4,
  COMPASS_WEST = 5,
  COMPASS_NORTHWEST = 6,
  COMPASS_NORTH = 7,
  COMPASS_NORTHEAST = 8,
  COMPASS_DOWN = 9,
  COMPASS_UP = 10,
};

// The direction under (x, y) of a view view_size pixels square.
int compass_hit_test(int view_size, int cell_size, int x, int y);
// The game command of a direction code; null for COMPASS_NONE and unknown codes.
const char* compass_direction_word(int code);

// A 7-point arrow pointing at angle degrees (0 up, growing clockwise), with a
// one-pixel black halo.
void draw_arrow(vorn_bitmap& bitmap, int x, int y, int angle, int length, const vorn_rgb& outline,
                const vorn_rgb& fill);
void draw_exit_arrow(vorn_bitmap& bitmap, int x, int y, int label_half_width, int label_half_height, int angle,
                     int length, bool hovered, bool available, const char* label);
// All ten arrows over a view of view_size pixels.
void draw_compass(vorn_bitmap& bitmap, int view_size, int exits_mask, int hovered_direction);
