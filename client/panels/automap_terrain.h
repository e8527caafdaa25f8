#pragma once
// The colours of the map's terrain codes: a fill for the room square and a
// shade and highlight for its speckles. No state; any thread.

#include "vorn_colors.h"

struct terrain_palette {
  vorn_rgb fill, shade, highlight;
};

// Codes 1 to 34 have their own colours; any other code is grey.
terrain_palette terrain_colors(int code);
