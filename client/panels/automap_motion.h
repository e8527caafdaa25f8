#pragma once
// The map's movement between updates: the slide of a new map in from where
// the old one stood, the growing or shrinking square of an area change, the
// nudge of a failed step, and the backlog that speeds the slide up while
// updates wait. Pure state, stepped by the renderer every 20 ms tick (tests
// step it directly with a chosen jitter).
// GUI thread only; owned by value by the renderer.

struct automap_motion {
  int cell_size = 5;
  int backlog = 0;
  int active = 0;  // steps do work only while set
  int offset_x = 0, offset_y = 0;
  int transition = 0;  // 0 none, else the square's size in cells
  int mode = 0;        // the mode letter of the last update minus 64

  // A scroll or a transition is under way (new updates must wait).
  bool moving() const { return offset_x != 0 || offset_y != 0 || transition != 0; }

  // Sets the slide and the transition of a freshly displayed update: the
  // letters A to H stand for a move north, east, south, west, north-east,
  // south-east, south-west, north-west; mode 1 grows a square, mode 2
  // shrinks one.
  void begin_update(char scroll_letter, int update_mode);

  // One step: both offsets run toward 0 by (c - 1 + jitter) / 3 plus the
  // backlog, and the transition square moves on. jitter is 1 to 3.
  void advance(int jitter);

  // Once everything is at rest: whether the queue gave another update and
  // how many entries are left behind it.
  void settle(bool displayed_one, int entries_left);

  // A failed step ("walkfail" data: a direction 0 to 7) nudges the picture
  // by two thirds of a cell toward it; false when it was ignored.
  bool walk_fail(const char* data);

  void stop() { offset_x = offset_y = transition = 0; }
};
