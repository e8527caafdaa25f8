#pragma once
// The demo game's little world: rooms on a grid of whole steps, each with a
// terrain and the compass exits it has. It writes what the client's panels
// read about a room: the map tag's data (the 23 x 23 cells around the room,
// walls where a room has no exit, gaps where it has one) and the two exit
// letters of the dirs tag. Plain data; any thread, one at a time.

#include <string>
#include <vector>

// Compass directions in the order of the exit bits: N NE E SE S SW W NW U D.
enum demo_direction {
  DEMO_NORTH, DEMO_NORTH_EAST, DEMO_EAST, DEMO_SOUTH_EAST, DEMO_SOUTH,
  DEMO_SOUTH_WEST, DEMO_WEST, DEMO_NORTH_WEST, DEMO_UP, DEMO_DOWN,
  DEMO_DIRECTIONS, DEMO_NO_DIRECTION = -1
};

struct demo_room {
  std::string name;
  int x = 0, y = 0;       // y grows southwards
  int terrain = 1;        // the map's terrain code
  int exits = 0;          // bit (1 << demo_direction)
};

class demo_world {
public:
  // "room <name> <x> <y> <terrain> <exits>", exits as compass words joined by
  // commas ("n,e,sw,u") or "-" for none. False (and a reason) when malformed.
  bool add_room(const std::string& arguments, std::string* error);
  const demo_room* find(const std::string& name) const;
  // The room one step from `from` in `direction`, when `from` has that exit.
  const demo_room* neighbour(const demo_room& from, demo_direction direction) const;

  // The map tag's data for the player standing in `room`: the scroll letter
  // that slides the view in from the last step (`arrived_by`, or none), the
  // 58 rows of cells, and the mode letter ('@' for none).
  std::string map_data(const demo_room& room, demo_direction arrived_by, char mode_letter) const;
  // The exit mask as the dirs tag's two letters.
  static std::string exit_letters(int exits);

private:
  const demo_room* at(int x, int y) const;
  std::vector<demo_room> rooms_;
};

// A typed word ("n", "north", "northeast", "ne", "up", ...) as a direction.
demo_direction demo_direction_from_word(const std::string& word);
// The walkfail tag's number for a compass direction (-1 for up and down).
int demo_walkfail_number(demo_direction direction);
