#pragma once
// The main window's background pictures: six styles in the three shades of
// the current background theme, and the size rule that makes a picture
// larger than the window so that ordinary resizing never rebuilds it.
// The stroke patterns restart the painting generator at every row, seeded
// by the row's place, so a picture is the same on every build and run and a
// wider one only adds cells at the right end of each row.
// GUI thread only (the painting generator is unguarded).

#include "vorn_bitmap.h"

// Styles by the background-style setting.
enum background_style {
  BACKGROUND_BLACK = 0,
  BACKGROUND_SOLID = 1,
  BACKGROUND_LINES = 2,
  BACKGROUND_TWO_COLOUR_LINES = 3,
  BACKGROUND_BUBBLES = 4,
  BACKGROUND_DIAGONAL_MAZE = 5,
};

void draw_background_lines(vorn_bitmap& bitmap, int width, int height);
void draw_background_two_colour_lines(vorn_bitmap& bitmap, int width, int height);
void draw_background_diagonal_maze(vorn_bitmap& bitmap, int width, int height);
void draw_background_bubbles(vorn_bitmap& bitmap, int width, int height);
void clear_bitmap_black(vorn_bitmap& bitmap);
void clear_bitmap_background(vorn_bitmap& bitmap);
// Fills bitmap in a style; an unknown style draws the two-colour strokes.
void draw_background(vorn_bitmap& bitmap, int style);

// Whether and at what size the background picture is rebuilt.
struct background_plan {
  bool rebuild = false;
  int width = 0, height = 0;
};
// A picture is rebuilt when there is none, when the window outgrew it, when
// the style or theme changed, or when forced. A picture that still covers
// the window keeps its size; otherwise the new one is the next multiple of
// 256 above the larger of window and old picture in each direction.
background_plan plan_background(bool exists, int picture_width, int picture_height, int window_width,
                                int window_height, bool look_changed, bool force);
