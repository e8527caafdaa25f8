/*
 * Places the vitals display's bars and texts for a given client size. Horizontally, place_columns
 * tries each label set from longest to numbers-only, measuring the labels through the callback,
 * and takes the first set whose bars stay wide enough; if none fits it spaces plain bars.
 * compute_vitals_layout chooses three or four columns from the show flags, then splits the height
 * into one row, or two when the enemy and the vitals are both shown. vitals_tooltip_at hit-tests
 * against the same layout, so it must be given the flags the layout was computed with.
 */
#include "vitals_layout.h"

namespace {

// Label texts of each set, sized for four-digit values: health, mana, move,
// experience. The numbers-only set measures its experience text as the
// short set does.
const char* const labels[3][4] = {
    {" hp:0000/0000   ", " mana:0000/0000   ", " move:0000/0000   ", " exp: FULL "},
    {" hp:0000/0000 ", " mn:0000/0000 ", " mv:0000/0000 ", " xp: FULL"},
    {" hp:0000  ", " mn:0000  ", " mv:0000  ", " xp: FULL"},
};

enum { LEFT_MARGIN = 10, NARROWEST_BAR = 15 };

// Columns for columns bars (3 or 4): the first label set whose bars are
// wider than width / minimum_ratio, else bars only. Returns the text height
// of the last label measured.
int place_columns(int width, int columns, int minimum_ratio, const vitals_text_measure& measure,
                  vitals_layout* layout)
{
  // Each set is judged by what is left of the width after a 20-pixel margin and the labels.
  // Example: width 600, three columns, ratio 7, label widths 120, 150 and 150: free = 580 - 420 =
  // 160, so the bar is 53. That is not above 600 / 7 = 85, so the next, shorter set is tried.
  int text_height = 0;
  for (int set = VITALS_LABELS_LONG; set <= VITALS_LABELS_NUMBERS; ++set) {
    int label_width[4];
    int free = width - 20;
    for (int i = 0; i < columns; ++i) {
      const vitals_text_size size = measure(labels[set][i]);
      label_width[i] = size.width;
      text_height = size.height;
      free -= size.width;
    }
    const int bar = free / columns;
    if (bar > width / minimum_ratio) {
      layout->label_set = set;
      layout->bar_width = bar;
      layout->health_x = LEFT_MARGIN;
      // Each column starts where the previous bar and its label end.
      layout->mana_x = layout->health_x + bar + label_width[0];
      layout->move_x = layout->mana_x + bar + label_width[1];
      // With three columns there is no experience column of its own. The experience bar reuses
      // move's x, in the upper row.
      layout->experience_x = columns == 4 ? layout->move_x + bar + label_width[2] : layout->move_x;
      return text_height;
    }
  }
  layout->label_set = VITALS_LABELS_NONE;
  // Bars only: 50 pixels go to margins and gaps. Example: width 200 with four columns gives bars
  // of 37 and a step of 47, so columns fall at 10, 57, 104 and 151. Below 15, bars are fixed at 15
  // with a step of 25 and may run past the width.
  int bar = (width - 50) / columns;
  int step;
  if (bar < NARROWEST_BAR) {
    bar = NARROWEST_BAR;
    step = 25;
  } else {
    step = bar + 10;
  }
  layout->bar_width = bar;
  layout->health_x = LEFT_MARGIN;
  layout->mana_x = LEFT_MARGIN + step;
  layout->move_x = LEFT_MARGIN + 2 * step;
  layout->experience_x = columns == 4 ? LEFT_MARGIN + 3 * step : layout->move_x;
  // Here the height is that of the numbers set's last measured label. It is still used to centre
  // texts vertically even though none are drawn.
  return text_height;
}

}  // namespace

void compute_vitals_layout(int width, int height, const vitals_show_flags& show, const vitals_text_measure& measure,
                           vitals_layout* layout)
{
  int text_height;
  if (!show.enemy && show.vitals && show.experience) {
    text_height = place_columns(width, 4, 10, measure, layout);
  } else if (!show.enemy && !show.vitals && show.experience) {
    // With no vitals columns, only experience_x and bar_width are set. The other x values and
    // label_set keep their earlier values.
    layout->experience_x = LEFT_MARGIN;
    layout->bar_width = 2 * width / 3;
    text_height = measure(" exp:FULL ").height;
  } else {
    text_height = place_columns(width, 3, 7, measure, layout);
  }

  // Example: height 40 gives halves of 20, bars 10 high at rows 5 and 25, each centred in its
  // half. With one row, the bar is 20 high at row 10.
  if (show.enemy && show.vitals) {
    const int half = height / 2;
    layout->bar_height = height / 4;
    layout->upper_bar_top = height / 8;
    layout->vitals_bar_top = height / 8 + half;
    layout->upper_text_top = (half - text_height) / 2;
    layout->vitals_text_top = half + (half - text_height) / 2;
  } else {
    layout->bar_height = height / 2;
    layout->vitals_bar_top = layout->upper_bar_top = height / 4;
    layout->upper_text_top = layout->vitals_text_top = (height - text_height) / 2;
  }
}

namespace {

bool over_bar(const vitals_layout& layout, int column_x, int top, int x, int y)
{
  // Bounds are inclusive, covering the bar from its column to column + bar_width.
  return x >= column_x && x <= column_x + layout.bar_width && y >= top && y <= top + layout.bar_height;
}

}  // namespace

const char* vitals_tooltip_at(const vitals_show_flags& show, const vitals_layout& layout, int x, int y)
{
  // The checks run in order and the first hit wins. Where two bars share a rectangle, the earlier
  // check's text is returned.
  if (show.vitals) {
    if (over_bar(layout, layout.health_x, layout.vitals_bar_top, x, y))
      return "Your current health.";
    if (over_bar(layout, layout.mana_x, layout.vitals_bar_top, x, y))
      return "Your current mana.";
    if (over_bar(layout, layout.move_x, layout.vitals_bar_top, x, y))
      return "Your current movement.";
  }
  if (show.enemy && over_bar(layout, layout.health_x, layout.upper_bar_top, x, y))
    return "Your current enemy's health.";
  if (show.experience && over_bar(layout, layout.experience_x, layout.upper_bar_top, x, y))
    return "Your accumulated experience towards your next level.";
  return nullptr;
}
