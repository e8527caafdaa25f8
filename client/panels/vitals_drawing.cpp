/*
 * Draws the vitals display into the caller's bitmap. draw_vitals_content first gets a clipped text
 * field for each label from compute_vitals_text_fields. It then draws the labels of the layout's
 * label set and the enemy's name, and after them the three vital bars with their hundred-point
 * ticks, the enemy's percentage bar and the stacked experience bar. Bar lengths and ticks come
 * from the vitals_bar_math functions, which clamp to the bar width. Every bar uses the same frame,
 * so all bars share one geometry: a frame at (column - 1, top - 1) whose fill starts at the
 * column.
 */
#include "vitals_drawing.h"

#include "vitals_bar_math.h"
#include "vitals_text_fields.h"
#include "vorn_glyph_font.h"

#include <algorithm>
#include <cstdio>

namespace {

struct vital_bar_look {
  vorn_rgb fill;
  vorn_rgb edge;  // also the passed ticks above the bar; those below take the fill
};
const vital_bar_look health_look{{128, 0, 0}, {255, 32, 32}};
const vital_bar_look mana_look{{0, 64, 160}, {64, 96, 255}};
const vital_bar_look move_look{{160, 160, 0}, {255, 255, 64}};
const vital_bar_look enemy_look{{128, 64, 32}, {255, 128, 64}};

// One vital's label formats by label set (0 to 2).
struct vital_labels {
  // Indexed by label_set, so the caller must pass 0 to 2; draw_vitals_content only calls with a
  // set between the long and the numbers set. The third formats have a single %d, and snprintf
  // ignores the extra maximum argument.
  const char* formats[3];
};
const vital_labels health_labels{{" hp:%4d/%d", " hp:%4d/%d", " hp:%4d"}};
const vital_labels mana_labels{{" mana:%4d/%d", " mn:%4d/%d", " mn:%4d"}};
const vital_labels move_labels{{" move:%4d/%d", " mv:%4d/%d", " mv:%4d"}};

// The text starts at the field's left edge and is drawn white with no background; the field clips
// anything longer.
void draw_white_text(vorn_bitmap& bitmap, const vorn_glyph_font& font, const char* text, int y,
                     const vorn_text_clip& field)
{
  bitmap.DrawTextTransparentInField(font, text, field.left, y, vorn_color_white, field);
}

void draw_vital_label(vorn_bitmap& bitmap, const vorn_glyph_font& font, const vital_labels& labels, int label_set,
                      int current, int maximum, int y, const vorn_text_clip& field)
{
  // The longest format prefix plus two ints of at most 11 characters each needs about 30 bytes, so
  // 64 is enough; snprintf would truncate rather than overrun.
  char text[64];
  std::snprintf(text, sizeof text, labels.formats[label_set], current, maximum);
  draw_white_text(bitmap, font, text, y, field);
}

void draw_vital_bar(vorn_bitmap& bitmap, const vitals_layout& layout, int column_x, int current, int maximum,
                    const vital_bar_look& look)
{
  const int width = layout.bar_width;
  const int top = layout.vitals_bar_top;
  draw_vitals_bar(bitmap, column_x - 1, top - 1, width, layout.bar_height,
                  vitals_bar_length(current, maximum, width), look.fill, look.edge);
  // The frame is drawn at top - 1, so its middle line lies at (top - 1) + bar_height / 2 + 1,
  // which is this row. Example: top 5, bar_height 10 gives 10 both ways. Unpassed ticks are
  // therefore three-pixel white strokes across that line.
  const int middle = top + layout.bar_height / 2;
  for (const vitals_tick& tick : vitals_ticks(current, maximum, width)) {
    const int x = column_x + tick.offset;
    // A passed tick is marked outside the fill instead: one pixel just above the frame in the edge
    // colour, and one just below the frame in the fill colour.
    if (tick.reached) {
      bitmap.SetPixel(x, top - 1, look.edge);
      bitmap.SetPixel(x, top + layout.bar_height + 1, look.fill);
    } else {
      bitmap.DrawLine(x, middle - 1, x, middle + 1, vorn_color_white);
    }
  }
}

// Draws only the frame, then each nonzero part as its own fill from the left edge. Because
// sort_exp puts the largest part first, every later, lighter part overlays the start of the one
// before it.
void draw_experience_bar(vorn_bitmap& bitmap, const vitals_state& state, const vitals_layout& layout)
{
  const int x = layout.experience_x;
  const int top = layout.upper_bar_top;
  const int height = layout.bar_height;
  draw_vitals_bar_frame(bitmap, x - 1, top - 1, layout.bar_width, height);
  int shade = 48;
  // Each part starts at the left edge: the smaller ones come later, lighter,
  // over the larger.
  for (int i = 0; i < VITALS_EXPERIENCE_PARTS && state.experience[i] != 0; ++i) {
    const int length = experience_part_length(state.experience[i], layout.bar_width);
    // A part too small for one pixel is skipped, but the shade still advances, so later parts keep
    // their places in the colour sequence.
    if (length >= 1) {
      // Shades run 48, 80, 112, 144, 176, then stay at 192. Edges are the shade plus 96, capped at
      // 255: 144, 176, 208, 240, 255.
      const int edge = std::min(shade + 96, 255);
      bitmap.DrawFilledRectangle(x, top, x + length - 1, top + height - 1, vorn_rgb{shade, 0, shade});
      bitmap.DrawLine(x, top, x + length - 1, top, vorn_rgb{edge, 0, edge});
      bitmap.DrawLine(x, top + height - 1, x + length - 1, top + height - 1, vorn_rgb{edge, 0, edge});
    }
    shade = std::min(shade + 32, 192);
  }
}

void draw_experience_label(vorn_bitmap& bitmap, const vorn_glyph_font& font, const vitals_state& state,
                           const vitals_layout& layout, int y, const vorn_text_clip& field)
{
  // Long labels use "exp"; the short and numbers sets use "xp". These are the words whose widths
  // the layout measured.
  const char* word = layout.label_set == VITALS_LABELS_LONG ? "exp" : "xp";
  // experience[0] is in tenths of a percent: 537 shows as 53%, and anything from 1000 up shows
  // FULL. Negative values show 0%.
  const int percent = state.experience[0] / 10;
  char text[64];
  if (percent >= 100)
    std::snprintf(text, sizeof text, " %s: FULL", word);
  else
    std::snprintf(text, sizeof text, " %s: %d%%", word, percent < 0 ? 0 : percent);
  draw_white_text(bitmap, font, text, y, field);
}

}  // namespace

// Two vertical sides w + 2 apart, enclosing columns x + 1 to x + w and running from row y to y + h
// + 1, plus a middle line; there is no top or bottom line. The middle line stops at x + w, and the
// right side covers the last column.
void draw_vitals_bar_frame(vorn_bitmap& bitmap, int x, int y, int w, int h)
{
  bitmap.DrawLine(x, y, x, y + h + 1, vorn_color_white);
  bitmap.DrawLine(x + w + 1, y, x + w + 1, y + h + 1, vorn_color_white);
  bitmap.DrawLine(x, y + h / 2 + 1, x + w, y + h / 2 + 1, vorn_color_white);
}

void draw_vitals_bar(vorn_bitmap& bitmap, int x, int y, int w, int h, int length, const vorn_rgb& fill,
                     const vorn_rgb& edge)
{
  draw_vitals_bar_frame(bitmap, x, y, w, h);
  // The length is clamped to -w..w, so a caller's out-of-range value cannot paint outside the
  // frame. A length of 0 leaves the frame empty.
  length = std::max(-w, std::min(length, w));
  if (length == 0)
    return;
  // Filled columns first .. last; the inner end gets a dark notch unless the
  // bar is full.
  const int first = length > 0 ? x + 1 : x + w + length + 1;
  const int last = length > 0 ? x + length : x + w;
  bitmap.DrawFilledRectangle(first, y + 1, last, y + h, fill);
  bitmap.DrawLine(first, y + 1, last, y + 1, edge);
  bitmap.DrawLine(first, y + h, last, y + h, edge);
  if (length != w && length != -w) {
    // The notch sits at the inner end of the fill: the last column when the bar grows from the
    // left, the first column when it grows from the right.
    const int notch = length > 0 ? last : first;
    bitmap.SetPixel(notch, y + 1, vorn_color_black);
    bitmap.SetPixel(notch, y + h, vorn_color_black);
  }
}

void draw_vitals_content(vorn_bitmap& bitmap, const vitals_state& state, const vitals_layout& layout,
                         const vorn_glyph_font& font)
{
  // Only the three sets that have formats get texts, which keeps the format index in range. The
  // bars-only set draws no label.
  const bool labelled = layout.label_set >= VITALS_LABELS_LONG && layout.label_set <= VITALS_LABELS_NUMBERS;
  vitals_show_flags show;
  show.vitals = state.show_vitals != 0;
  show.experience = state.show_experience != 0;
  show.enemy = state.show_enemy != 0;
  // Each text starts right of its bar and is clipped to its own field.
  const vitals_text_fields fields = compute_vitals_text_fields(layout, show, bitmap.GetWidth(), bitmap.GetHeight());
  // Texts come before the bars, so any overlap would leave the bars on top.
  if (labelled && state.show_vitals) {
    const int y = layout.vitals_text_top;
    draw_vital_label(bitmap, font, health_labels, layout.label_set, state.health, state.health_max, y,
                     fields.health);
    draw_vital_label(bitmap, font, mana_labels, layout.label_set, state.mana, state.mana_max, y, fields.mana);
    draw_vital_label(bitmap, font, move_labels, layout.label_set, state.move, state.move_max, y, fields.move);
  }
  // The experience label sits in the upper row while the enemy is shown, and otherwise in the
  // vitals row.
  if (labelled && state.show_experience)
    draw_experience_label(bitmap, font, state, layout,
                          state.show_enemy ? layout.upper_text_top : layout.vitals_text_top, fields.experience);
  if (state.show_enemy) {
    // The leading space matches the leading space of every label format.
    vorn_fixed_string name(" ");
    name.append(state.enemy_name.text);
    draw_white_text(bitmap, font, name.text, layout.upper_text_top, fields.enemy);
  }
  if (state.show_vitals) {
    draw_vital_bar(bitmap, layout, layout.health_x, state.health, state.health_max, health_look);
    draw_vital_bar(bitmap, layout, layout.mana_x, state.mana, state.mana_max, mana_look);
    draw_vital_bar(bitmap, layout, layout.move_x, state.move, state.move_max, move_look);
  }
  // The enemy bar takes the health column of the upper row. An enemy_percent of -1 (no enemy)
  // clamps to length 0, so only the frame is drawn.
  if (state.show_enemy)
    draw_vitals_bar(bitmap, layout.health_x - 1, layout.upper_bar_top - 1, layout.bar_width, layout.bar_height,
                    percent_bar_length(state.enemy_percent, layout.bar_width), enemy_look.fill, enemy_look.edge);
  // The experience bar uses upper_bar_top. That value equals vitals_bar_top whenever the layout
  // has a single row.
  if (state.show_experience)
    draw_experience_bar(bitmap, state, layout);
}
