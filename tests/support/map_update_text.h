#pragma once
// Builds the text of one "map" tag update for tests: the scroll letter, the
// 58 rows of the five sections (boundaries, corners, rooms) and the mode
// letter. Unset cells are empty: no boundary, no diagonal, no room.
// Plain C++; any test thread.

#include <string>

class map_update_text {
public:
  map_update_text();
  char scroll = '@';
  char mode = '@';
  // Grid coordinates as the map uses them (rooms at odd x and y).
  void room(int x, int y, int terrain, int flags, int key);
  void boundary(int x, int y, int code);  // a link cell
  void corner(int x, int y, int nw_se, int ne_sw);
  std::string text() const;

private:
  std::string rows_[58];
};
