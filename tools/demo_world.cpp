#include "demo_world.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <strings.h>

namespace {

struct direction_names {
  const char* short_word;
  const char* long_word;
  const char* other_word;  // the client's compass and keypad words
  int dx, dy;
  char scroll_letter;  // slides the new map in from the old room's place
  int walkfail;
};

const direction_names directions[DEMO_DIRECTIONS] = {
    {"n", "north", "north", 0, -1, 'A', 0},
    {"ne", "northeast", "neast", 1, -1, 'E', 4},
    {"e", "east", "east", 1, 0, 'B', 1},
    {"se", "southeast", "seast", 1, 1, 'F', 5},
    {"s", "south", "south", 0, 1, 'C', 2},
    {"sw", "southwest", "swest", -1, 1, 'G', 6},
    {"w", "west", "west", -1, 0, 'D', 3},
    {"nw", "northwest", "nwest", -1, -1, 'H', 7},
    {"u", "up", "up", 0, 0, 0, -1},
    {"d", "down", "down", 0, 0, 0, -1},
};

// The exit bits in the order the client numbers them.
const int exit_bits[DEMO_DIRECTIONS] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200};

const int grid_size = 23;
const int centre = 11;
const char zero = '@';  // a cell value of 0
// Boundary codes of the link cells.
const int open_gap = 1;
const int wall = 4;
// Both diagonal codes of a corner: "no diagonal".
const char no_diagonal = '@' + 4;

}  // namespace

demo_direction demo_direction_from_word(const std::string& word)
{
  for (int d = 0; d < DEMO_DIRECTIONS; ++d)
    if (strcasecmp(word.c_str(), directions[d].short_word) == 0 ||
        strcasecmp(word.c_str(), directions[d].long_word) == 0 ||
        strcasecmp(word.c_str(), directions[d].other_word) == 0)
      return static_cast<demo_direction>(d);
  return DEMO_NO_DIRECTION;
}

int demo_walkfail_number(demo_direction direction)
{
  return direction == DEMO_NO_DIRECTION ? -1 : directions[direction].walkfail;
}

bool demo_world::add_room(const std::string& arguments, std::string* error)
{
  std::istringstream in(arguments);
  demo_room room;
  std::string exits;
  if (!(in >> room.name >> room.x >> room.y >> room.terrain >> exits)) {
    *error = "room needs a name, x, y, terrain and exits";
    return false;
  }
  if (room.terrain < 0 || room.terrain > 63) {
    *error = "terrain out of range";
    return false;
  }
  if (find(room.name) || at(room.x, room.y)) {
    *error = "a room of that name or place exists";
    return false;
  }
  if (exits != "-") {
    std::istringstream words(exits);
    std::string word;
    while (std::getline(words, word, ',')) {
      const demo_direction d = demo_direction_from_word(word);
      if (d == DEMO_NO_DIRECTION) {
        *error = "unknown exit '" + word + "'";
        return false;
      }
      room.exits |= exit_bits[d];
    }
  }
  rooms_.push_back(room);
  return true;
}

const demo_room* demo_world::find(const std::string& name) const
{
  for (const demo_room& r : rooms_)
    if (r.name == name)
      return &r;
  return nullptr;
}

const demo_room* demo_world::at(int x, int y) const
{
  for (const demo_room& r : rooms_)
    if (r.x == x && r.y == y)
      return &r;
  return nullptr;
}

const demo_room* demo_world::neighbour(const demo_room& from, demo_direction direction) const
{
  if (direction == DEMO_NO_DIRECTION || !(from.exits & exit_bits[direction]))
    return nullptr;
  if (direction == DEMO_UP || direction == DEMO_DOWN)
    return nullptr;  // the grid is flat
  return at(from.x + directions[direction].dx, from.y + directions[direction].dy);
}

std::string demo_world::exit_letters(int exits)
{
  std::string letters;
  letters += static_cast<char>('A' + ((exits >> 5) & 31));
  letters += static_cast<char>('A' + (exits & 31));
  return letters;
}

std::string demo_world::map_data(const demo_room& here, demo_direction arrived_by, char mode_letter) const
{
  // The room drawn at grid cell (gx, gy), both odd, or none.
  auto room_at_cell = [&](int gx, int gy) -> const demo_room* {
    return at(here.x + (gx - centre) / 2, here.y + (gy - centre) / 2);
  };
  // A boundary between two rooms' cells: a gap where either room has an exit
  // toward the other, a wall where a room has none, nothing between two
  // absent rooms.
  auto boundary = [&](const demo_room* a, demo_direction a_to_b, const demo_room* b, demo_direction b_to_a) -> int {
    if (!a && !b)
      return 0;
    if ((a && (a->exits & exit_bits[a_to_b])) || (b && (b->exits & exit_bits[b_to_a])))
      return open_gap;
    return wall;
  };
  auto code = [](int value) { return static_cast<char>('@' + value); };

  std::string out;
  char scroll = 'X';  // no slide
  if (arrived_by != DEMO_NO_DIRECTION && directions[arrived_by].scroll_letter)
    scroll = directions[arrived_by].scroll_letter;
  out += scroll;
  // Horizontal links: between the room above and the room below.
  for (int k = 0; k < 12; ++k) {
    for (int m = 0; m < 11; ++m) {
      const int gx = 2 * m + 1, gy = 2 * k;
      const demo_room* above = gy > 0 ? room_at_cell(gx, gy - 1) : nullptr;
      const demo_room* below = gy < grid_size - 1 ? room_at_cell(gx, gy + 1) : nullptr;
      out += code(boundary(above, DEMO_SOUTH, below, DEMO_NORTH));
    }
    out += '\n';
  }
  // Vertical links: between the room on the left and the one on the right.
  for (int k = 0; k < 11; ++k) {
    for (int m = 0; m < 12; ++m) {
      const int gx = 2 * m, gy = 2 * k + 1;
      const demo_room* left = gx > 0 ? room_at_cell(gx - 1, gy) : nullptr;
      const demo_room* right = gx < grid_size - 1 ? room_at_cell(gx + 1, gy) : nullptr;
      out += code(boundary(left, DEMO_EAST, right, DEMO_WEST));
    }
    out += '\n';
  }
  // Corners: no diagonal passages in this world.
  for (int section = 0; section < 2; ++section)
    for (int k = 0; k < 12; ++k)
      out += std::string(12, no_diagonal) + '\n';
  // Rooms: terrain, flags (a road), key, unused.
  for (int k = 0; k < 11; ++k) {
    for (int m = 0; m < 11; ++m) {
      const demo_room* r = room_at_cell(2 * m + 1, 2 * k + 1);
      if (!r) {
        out += std::string(4, zero);
        continue;
      }
      const int key = 1 + static_cast<int>(r - rooms_.data()) % 62;
      out += code(r->terrain);
      out += code(2);
      out += code(key);
      out += zero;
    }
    out += '\n';
  }
  out += mode_letter;
  return out;
}
