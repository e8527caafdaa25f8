#include "vitals_text_fields.h"

namespace {

// Inside the border: two columns at each side, a row at the top and bottom.
enum { BORDER_COLUMNS = 2, BORDER_ROWS = 1 };

// A bar drawn for column x starts one pixel left of it (its frame line); the
// text before it must end one pixel before that.
int before_bar(int column_x) { return column_x - 2; }

vorn_text_clip field(int left, int right, int top, int bottom) { return vorn_text_clip{left, top, right, bottom}; }

}  // namespace

vitals_text_fields compute_vitals_text_fields(const vitals_layout& layout, const vitals_show_flags& show, int width,
                                              int height)
{
  const int inner_right = width - 1 - BORDER_COLUMNS;
  const int inner_bottom = height - 1 - BORDER_ROWS;
  // Two rows when the enemy and the vitals are both shown: the enemy's (and
  // then the experience's) above, the vitals below.
  const bool two_rows = show.enemy && show.vitals;
  const int split = height / 2;
  const int upper_bottom = two_rows ? split - 1 : inner_bottom;
  const int lower_top = two_rows ? split : BORDER_ROWS;

  const int text_offset = layout.bar_width + 1;
  // Four columns put the experience bar in the vitals' row, right of move.
  const bool experience_beside_move = layout.experience_x > layout.move_x;
  const int move_right = experience_beside_move && show.experience ? before_bar(layout.experience_x) : inner_right;

  vitals_text_fields f;
  f.health = field(layout.health_x + text_offset, before_bar(layout.mana_x), lower_top, inner_bottom);
  f.mana = field(layout.mana_x + text_offset, before_bar(layout.move_x), lower_top, inner_bottom);
  f.move = field(layout.move_x + text_offset, move_right, lower_top, inner_bottom);
  const bool experience_upper = show.enemy;
  f.experience = field(layout.experience_x + text_offset, inner_right, experience_upper ? BORDER_ROWS : lower_top,
                       experience_upper ? upper_bottom : inner_bottom);
  // The enemy's name shares its row with the experience bar when that is
  // shown (above the move column); otherwise it may run to the border.
  const int enemy_right =
      show.experience && layout.experience_x > layout.health_x ? before_bar(layout.experience_x) : inner_right;
  f.enemy = field(layout.health_x + text_offset, enemy_right, BORDER_ROWS, upper_bottom);
  return f;
}
