#pragma once
// Drawing the vitals display's content: the three vital bars with their
// hundred-point ticks, the enemy's bar and name, the stacked experience bar
// and the label texts of the current label set.
// GUI thread only (draws into the caller's bitmap).

#include "vitals_layout.h"
#include "vitals_state.h"
#include "vorn_bitmap.h"

class vorn_glyph_font;

// A white frame (two sides and a middle line) of a bar w wide and h high at
// (x, y), filled length pixels from the left (from the right when length is
// negative).
void draw_vitals_bar(vorn_bitmap& bitmap, int x, int y, int w, int h, int length, const vorn_rgb& fill,
                     const vorn_rgb& edge);
// The empty frame of draw_vitals_bar.
void draw_vitals_bar_frame(vorn_bitmap& bitmap, int x, int y, int w, int h);

// Texts and bars of everything state shows, placed by layout.
void draw_vitals_content(vorn_bitmap& bitmap, const vitals_state& state, const vitals_layout& layout,
                         const vorn_glyph_font& font);
