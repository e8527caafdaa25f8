#pragma once
// Drawing one row of the group display: the member's name and its small
// gauges, stacked (vertical setting) or side by side (horizontal), filling
// from the left in the side column and from the right inside the main
// display, or showing the missing share when the bars are inverted.
// GUI thread only (draws into the caller's bitmap).

#include "group_rows.h"
#include "vorn_bitmap.h"

class vorn_glyph_font;

enum group_gauge_style {
  GROUP_GAUGE_STACKED = 0,       // an L-shaped frame
  GROUP_GAUGE_SIDE_BY_SIDE = 1,  // two side lines and a middle line
};

enum group_placement {
  GROUP_PLACED_NOWHERE_YET = 0,  // drawn as the side column
  GROUP_PLACED_SIDE_COLUMN = 1,
  GROUP_PLACED_MAIN_DISPLAY = 2,
};

// The settings a row is drawn with.
struct group_row_look {
  int placement = GROUP_PLACED_SIDE_COLUMN;
  int display_setting = 1;  // 1 vertical, otherwise horizontal
  bool inverted = false;
};

// The frame and separator colour of group rows: the current button theme's
// panel border (grey before any theme exists).
const vorn_rgb& group_border_colour();

// One gauge of w x h at (x, y) showing current of maximum (a maximum below
// 1 counts as 1). Nothing at all when both are below 1.
void draw_group_gauge(vorn_bitmap& bitmap, const vorn_rgb& fill, const vorn_rgb& edge, int current, int maximum,
                      int x, int y, int w, int h, int placement, bool inverted, int style);

// One row into the W x H area at (x, y); texts in font.
void draw_group_member(vorn_bitmap& bitmap, const vorn_group_member& row, int x, int y, int width, int height,
                       const group_row_look& look, const vorn_glyph_font& font);
