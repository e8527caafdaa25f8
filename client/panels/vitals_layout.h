#pragma once
// Where the vitals display puts its bars and texts for a given size: the
// longest label set whose bars stay wide enough, down to bars only, in one
// row or (enemy and vitals both shown) two. Texts are measured through a
// callback, so the arithmetic runs without a font.
// Pure functions: any thread.

#include <functional>

struct vitals_text_size {
  int width;
  int height;
};
typedef std::function<vitals_text_size(const char* text)> vitals_text_measure;

enum {
  VITALS_LABELS_LONG = 0,
  VITALS_LABELS_SHORT = 1,
  VITALS_LABELS_NUMBERS = 2,
  VITALS_LABELS_NONE = 3,  // bars only
};

struct vitals_show_flags {
  bool vitals = false;
  bool experience = false;
  bool enemy = false;
};

struct vitals_layout {
  int label_set = VITALS_LABELS_LONG;
  int vitals_text_top = 0;
  int health_x = 0, mana_x = 0, move_x = 0;
  int bar_height = 0;
  int bar_width = 0;
  int vitals_bar_top = 0;
  int experience_x = 0;
  int upper_bar_top = 0;
  int upper_text_top = 0;
};

// Lays out a width x height client area. The label set already in layout is
// kept when only the experience bar is shown (it has no labels to choose).
void compute_vitals_layout(int width, int height, const vitals_show_flags& show, const vitals_text_measure& measure,
                           vitals_layout* layout);

// The tooltip of the bar under the point (x, y), or null over no bar.
const char* vitals_tooltip_at(const vitals_show_flags& show, const vitals_layout& layout, int x, int y);
