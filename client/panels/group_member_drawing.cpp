/*
 * Draws one row of the group display into a bitmap. draw_group_member places and clips the name,
 * then passes each health, mana or move pair to draw_group_gauge with the row's placement,
 * inversion and style. draw_group_gauge turns the pair into a filled length, colours that span,
 * marks its inner end in black and adds a stacked or side-by-side frame. filled_span and both
 * frame helpers split the same four cases (fill from the left or the right, plain or inverted), so
 * their columns line up.
 */
#include "group_member_drawing.h"

#include "vitals_bar_math.h"
#include "vorn_glyph_font.h"
#include "vorn_theme.h"

#include <algorithm>

namespace {

const vorn_rgb frame_side_by_side{128, 128, 128};
const vorn_rgb frame_stacked{64, 64, 64};

struct gauge_colours {
  vorn_rgb fill;
  vorn_rgb edge;
};
const gauge_colours health_colours{{160, 0, 0}, {255, 64, 128}};
const gauge_colours mana_colours{{0, 64, 160}, {64, 128, 255}};
const gauge_colours move_colours{{192, 192, 0}, {255, 255, 128}};

// Columns of the filled part and the column of its inner end.
struct gauge_span {
  int first;
  int last;
  int inner;
};

// Inclusive columns of the coloured part. From the left, x 10, w 20 and n 5 give 10..14 with the
// inner end at 14; from the right they give 25..29 with the inner end at 25. An inverted span runs
// from that inner column to the far end, 14..29 from the left.
gauge_span filled_span(int x, int w, int n, bool from_right, bool inverted)
{
  if (!from_right)
    return inverted ? gauge_span{x + n - 1, x + w - 1, x + n - 1} : gauge_span{x, x + n - 1, x + n - 1};
  return inverted ? gauge_span{x, x + w - n, x + w - n} : gauge_span{x + w - n, x + w - 1, x + w - n};
}

// Plain fills put the side line just outside the edge the fill starts from and begin it a row
// above the gauge; inverted fills begin it at y. The bottom line runs along row y+h-1.
void draw_stacked_frame(vorn_bitmap& bitmap, int x, int y, int w, int h, bool from_right, bool inverted)
{
  const int bottom = y + h - 1;
  int line_x, line_top, bottom_first, bottom_last;
  if (!from_right && !inverted) {
    line_x = x - 1, line_top = y - 1, bottom_first = x, bottom_last = x + w - 2;
  } else if (!from_right) {
    line_x = x + w - 1, line_top = y, bottom_first = x, bottom_last = x + w - 2;
  } else if (!inverted) {
    line_x = x + w, line_top = y - 1, bottom_first = x + 1, bottom_last = x + w - 1;
  } else {
    line_x = x - 1, line_top = y, bottom_first = x, bottom_last = x + w - 1;
  }
  bitmap.DrawLine(line_x, line_top, line_x, bottom, frame_stacked);
  bitmap.DrawLine(bottom_first, bottom, bottom_last, bottom, frame_stacked);
}

// The black pixel, a row above the bottom, marks the inner end of a plain fill or the far end of
// an inverted one; both grey side lines move one column right when filling from the right.
void draw_side_by_side_frame(vorn_bitmap& bitmap, int x, int y, int w, int h, int n, bool from_right,
                             bool inverted)
{
  int dark_x;
  if (!from_right)
    dark_x = inverted ? x + w - 1 : x + n - 1;
  else
    dark_x = inverted ? x : x + w - n;
  bitmap.SetPixel(dark_x, y + h - 2, vorn_color_black);
  const int left = from_right ? x : x - 1;
  const int right = from_right ? x + w : x + w - 1;
  bitmap.DrawLine(left, y - 1, left, y + h - 1, frame_side_by_side);
  bitmap.DrawLine(right, y - 1, right, y + h - 1, frame_side_by_side);
}

}  // namespace

const vorn_rgb& group_border_colour()
{
  static const vorn_rgb fallback{128, 128, 128};
  return current_button_theme ? (*current_button_theme)[VORN_THEME_PANEL_BORDER] : fallback;
}

void draw_group_gauge(vorn_bitmap& bitmap, const vorn_rgb& fill, const vorn_rgb& edge, int current, int maximum,
                      int x, int y, int w, int h, int placement, bool inverted, int style)
{
  // A current of 0 with a positive maximum still draws an empty, framed gauge; only both below 1
  // draws nothing.
  if (current < 1 && maximum < 1)
    return;
  const bool from_right = placement == GROUP_PLACED_MAIN_DISPLAY;
  const bool side_by_side = style == GROUP_GAUGE_SIDE_BY_SIDE;
  // Example: current 30, maximum 120 and w 40 give 40 * 30 / 120 = 10 columns; vitals_bar_length
  // holds this to 0..w.
  const int n = vitals_bar_length(current, maximum, w);
  // The middle line is drawn before the fill, which covers row y-1+h/2 once h is at least 4, so
  // the line shows only over the unfilled part.
  if (side_by_side)
    bitmap.DrawLine(x + 1, y - 1 + h / 2, x + w - 2, y - 1 + h / 2, frame_side_by_side);

  // An empty span stays empty: an ends-in-either-order fill of it would
  // colour two columns of a gauge that shows nothing.
  const gauge_span span = filled_span(x, w, n, from_right, inverted);
  // An inverted span always holds its inner column, so a single column (first == last) means
  // nothing is missing; a plain span with n 0 has last one below first.
  const bool has_fill = inverted ? span.first < span.last : span.first <= span.last;
  if (has_fill) {
    if (h >= 3)
      bitmap.DrawFilledRectangle(span.first, y + 1, span.last, y + h - 2, fill);
    bitmap.DrawLine(span.first, y, span.last, y, edge);
  }
  bitmap.SetPixel(span.inner, y, vorn_color_black);

  if (side_by_side)
    draw_side_by_side_frame(bitmap, x, y, w, h, n, from_right, inverted);
  else
    draw_stacked_frame(bitmap, x, y, w, h, from_right, inverted);
}

void draw_group_member(vorn_bitmap& bitmap, const vorn_group_member& row, int x, int y, int width, int height,
                       const group_row_look& look, const vorn_glyph_font& font)
{
  const bool vertical = look.display_setting == 1;
  const bool in_main_display = look.placement == GROUP_PLACED_MAIN_DISPLAY;
  // Every placement other than the main display, GROUP_PLACED_NOWHERE_YET included, is drawn as
  // the side column.
  const int placement = in_main_display ? GROUP_PLACED_MAIN_DISPLAY : GROUP_PLACED_SIDE_COLUMN;
  // Width 160 gives (1120 - 21) / 16 - 3 = 65 when vertical, and 157 / 3 - 3 = 49 when horizontal,
  // where three gauges 52 apart from x+3 end at x+155.
  const int gauge_width = std::max(1, vertical ? (7 * width - 21) / 16 - 3 : (width - 3) / 3 - 3);

  int text_width = 0, text_height = 0;
  font.GetTextExtent(row.text.text, &text_width, &text_height);
  int tx, ty;
  // A member row centres its name beside stacked gauges, or puts it at the row's top when its
  // gauges sit below (right-aligned in the main display, else at column 3); other rows centre it,
  // right-aligned only in a horizontal main display and never left of gauge_width + 6.
  if (row.kind == GROUP_ROW_MEMBER && vertical) {
    tx = gauge_width + 6, ty = y + 1 + (height - text_height) / 2;
  } else if (row.kind == GROUP_ROW_MEMBER) {
    tx = in_main_display ? width - text_width : 3, ty = y;
  } else if (!in_main_display) {
    tx = gauge_width + 6, ty = y + (height - text_height) / 2;
  } else if (vertical) {
    tx = gauge_width + 6, ty = y + 1 + (height - text_height) / 2;
  } else {
    tx = std::max(gauge_width + 6, width - text_width), ty = y + (height - text_height) / 2;
  }
  // The name stays in its row and right of the gauges beside it (a member row
  // drawn side by side has its gauges below the name), so a long name or a
  // tall font never covers another row, a gauge or the border.
  const bool gauges_below = row.kind == GROUP_ROW_MEMBER && !vertical;
  const vorn_text_clip field{gauges_below ? x : gauge_width + 6, y, x + width - 1, y + height - 1};
  bitmap.DrawTextTransparentInField(font, row.text.text, tx, std::max(ty, 1), vorn_color_white, field);

  const int gx = x + 3;
  const int* v = row.values;
  auto gauge = [&](const gauge_colours& colours, int value, int maximum, int gauge_x, int gauge_y, int gauge_h,
                   int style) {
    draw_group_gauge(bitmap, colours.fill, colours.edge, value, maximum, gauge_x, gauge_y, gauge_width, gauge_h,
                     placement, look.inverted, style);
  };
  // Height 13 gives o = 5: health at y+1..y+5, move at y+7..y+11.
  if (row.kind != GROUP_ROW_MEMBER) {
    const int o = std::max(1, (height - 3) / 2);
    gauge(health_colours, v[GROUP_HEALTH], v[GROUP_HEALTH_MAX], gx, y + 1, o, GROUP_GAUGE_STACKED);
    gauge(move_colours, v[GROUP_MOVE], v[GROUP_MOVE_MAX], gx, y + 1 + o + 1, o, GROUP_GAUGE_STACKED);
  } else if (vertical) {
    const int o = std::max(1, (height - 4) / 3);
    gauge(health_colours, v[GROUP_HEALTH], v[GROUP_HEALTH_MAX], gx, y + 2, o, GROUP_GAUGE_STACKED);
    gauge(mana_colours, v[GROUP_MANA], v[GROUP_MANA_MAX], gx, y + 2 + o + 1, o, GROUP_GAUGE_STACKED);
    gauge(move_colours, v[GROUP_MOVE], v[GROUP_MOVE_MAX], gx, y + 2 + 2 * (o + 1), o, GROUP_GAUGE_STACKED);
  } else {
    // Height 24 gives o = 6 and gy = y + 24 - 9 = y + 15, below the name at the row's top.
    const int o = std::max(1, height / 4);
    const int gy = std::max(1, y + height - (3 * o) / 2);
    const int step = gauge_width + 3;
    gauge(health_colours, v[GROUP_HEALTH], v[GROUP_HEALTH_MAX], gx, gy, o, GROUP_GAUGE_SIDE_BY_SIDE);
    gauge(mana_colours, v[GROUP_MANA], v[GROUP_MANA_MAX], gx + step, gy, o, GROUP_GAUGE_SIDE_BY_SIDE);
    gauge(move_colours, v[GROUP_MOVE], v[GROUP_MOVE_MAX], gx + 2 * step, gy, o, GROUP_GAUGE_SIDE_BY_SIDE);
  }
}
