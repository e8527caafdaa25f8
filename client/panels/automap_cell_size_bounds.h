#pragma once
// The automap's cell size, in pixels: odd, and within these bounds on every
// path (the stored setting's repair takes them too). The upper one keeps the
// panel on a 1080-pixel screen and the picture near 5 MB. Constants; any
// thread.

enum {
  AUTOMAP_MIN_CELL_SIZE = 5,
  AUTOMAP_MAX_CELL_SIZE = 49,
};
