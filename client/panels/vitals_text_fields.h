#pragma once
// Where each text of the vitals display may draw. A text starts right of its
// bar and must end before the next bar of its row (or the right border), and
// stays within its row: server values of any size, an enemy name of any
// length and a font of any height then never cover a bar or the border.
// Pure function: any thread.

#include "vitals_layout.h"
#include "vorn_text_clip.h"

struct vitals_text_fields {
  vorn_text_clip health, mana, move;
  vorn_text_clip experience;
  vorn_text_clip enemy;
};

// For a display of width x height whose four border sides are drawn (two
// columns at each side, one row at the top and the bottom).
vitals_text_fields compute_vitals_text_fields(const vitals_layout& layout, const vitals_show_flags& show, int width,
                                              int height);
