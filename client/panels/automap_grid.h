#pragma once
// The 23 x 23 cell grid of one map update and the parser of the "map" tag's
// data into it. Every second cell is a room; the cells between rooms hold
// the boundaries (see automap_cell_kind below). No toolkit, no state of its
// own: any thread, on a grid the caller owns.

enum {
  AUTOMAP_CELLS = 23,
  AUTOMAP_VALUES = 5,
  AUTOMAP_CENTRE = 11,
  // The player's room is always the centre cell.
};

// Room values.
enum { ROOM_TERRAIN = 0, ROOM_FLAGS = 1, ROOM_KEY = 2, ROOM_SPARE = 3 };
// Link and corner cells keep their code in value 4.
enum { CELL_CODE = 4 };

// Room flag bits.
enum {
  ROOM_STAR = 1,
  ROOM_ROAD = 2,
  ROOM_TRAIL = 4,
  ROOM_UP = 8,
  ROOM_DOWN = 16,
};

// Boundary codes of link cells.
enum {
  BOUNDARY_NONE = 0,
  BOUNDARY_GAP = 1,
  BOUNDARY_GREEN_DOOR = 2,
  BOUNDARY_RED_DOOR = 3,
  BOUNDARY_WALL = 4,
};

// Diagonal codes of corner cells: 4 is no diagonal, 2 and 3 a diagonal with
// a green or red bar, anything else a plain diagonal.
enum { DIAGONAL_NONE = 4, DIAGONAL_GREEN = 2, DIAGONAL_RED = 3 };

struct automap_grid {
  // [x][y][value]: column x from the left, row y from the top.
  int cells[AUTOMAP_CELLS][AUTOMAP_CELLS][AUTOMAP_VALUES];

  automap_grid() { clear(); }
  void clear();

  int value(int x, int y, int v) const { return cells[x][y][v]; }
  // Rooms outside the grid, and rooms whose key is 0, are absent.
  bool room_present(int x, int y) const
  {
    return x >= 0 && y >= 0 && x < AUTOMAP_CELLS && y < AUTOMAP_CELLS && cells[x][y][ROOM_KEY] != 0;
  }
  // A link outside the grid is never set.
  bool link_set(int x, int y) const
  {
    return x >= 0 && y >= 0 && x < AUTOMAP_CELLS && y < AUTOMAP_CELLS && cells[x][y][CELL_CODE] != 0;
  }
  // The two diagonals a corner code describes. The first code (bits 0-5)
  // is the north-west to south-east diagonal, the second (bits 16-21) the
  // north-east to south-west one; the passages and the roads both read them
  // through these two, so they can never disagree.
  int nw_se_code(int x, int y) const { return cells[x][y][CELL_CODE] & 63; }
  int ne_sw_code(int x, int y) const { return (cells[x][y][CELL_CODE] >> 16) & 63; }
};

struct automap_update {
  char scroll_letter = 0;  // the first character, 0 for empty data
  int mode = 0;            // the mode letter minus 64; 0 when the data ended before it
};

// Clears the grid and fills it from one update's text (NUL-terminated).
// Faulty rows are logged at debug level 2 and above and their surplus is
// skipped; whatever the data holds, the cells it does not reach stay 0.
automap_update parse_map_update(const char* data, automap_grid& grid);
