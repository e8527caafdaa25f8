// The demo game's world: the map tag it writes for a room (read back cell by
// cell the way the client's map reads it), the dirs tag's exit letters and
// the words that name directions.
#include "demo_world.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The map data split into its scroll letter, its 58 rows and its mode letter.
struct read_map {
  char scroll = 0;
  std::vector<std::string> rows;
  char mode = 0;
};

read_map split(const std::string& data)
{
  read_map m;
  m.scroll = data[0];
  std::istringstream in(data.substr(1));
  std::string row;
  while (std::getline(in, row))
    m.rows.push_back(row);
  m.mode = m.rows.back()[0];
  m.rows.pop_back();
  return m;
}

// Cell values as the client stores them: horizontal links in rows 0-11,
// vertical links in rows 12-22, room groups of four in rows 47-57.
int horizontal_link(const read_map& m, int gx, int gy) { return m.rows[gy / 2][(gx - 1) / 2] - 64; }
int vertical_link(const read_map& m, int gx, int gy) { return m.rows[12 + (gy - 1) / 2][gx / 2] - 64; }
int room_value(const read_map& m, int gx, int gy, int value)
{
  return m.rows[47 + (gy - 1) / 2][4 * ((gx - 1) / 2) + value] - 64;
}

demo_world village()
{
  demo_world w;
  std::string error;
  EXPECT_TRUE(w.add_room("square 0 0 2 n,e", &error)) << error;
  EXPECT_TRUE(w.add_room("mill 0 -1 5 s", &error)) << error;
  EXPECT_TRUE(w.add_room("shed -1 0 7 -", &error)) << error;
  return w;
}

TEST(DemoWorld, MapCentresTheRoomWithGapsAtExitsAndWallsElsewhere)
{
  const demo_world w = village();
  const read_map m = split(w.map_data(*w.find("square"), DEMO_NO_DIRECTION, 'A'));
  ASSERT_EQ(m.rows.size(), 58u);
  EXPECT_EQ(m.scroll, 'X');  // no slide on the first map
  EXPECT_EQ(m.mode, 'A');
  EXPECT_EQ(room_value(m, 11, 11, 0), 2);   // the player's room and its terrain
  EXPECT_NE(room_value(m, 11, 11, 2), 0);   // present
  EXPECT_EQ(room_value(m, 11, 9, 0), 5);    // the mill, one step north
  EXPECT_EQ(room_value(m, 9, 11, 0), 7);    // the shed, west
  EXPECT_EQ(room_value(m, 13, 11, 2), 0);   // nothing east
  EXPECT_EQ(horizontal_link(m, 11, 10), 1); // square-mill: open both ways
  EXPECT_EQ(vertical_link(m, 12, 11), 1);   // east exit into nothing
  EXPECT_EQ(vertical_link(m, 10, 11), 4);   // square-shed: neither has an exit
  EXPECT_EQ(horizontal_link(m, 11, 12), 4); // no exit south
  EXPECT_EQ(horizontal_link(m, 15, 12), 0); // far from any room
  for (int row = 23; row < 47; ++row)       // no diagonal at any corner
    EXPECT_EQ(m.rows[row], std::string(12, 'D')) << row;
}

TEST(DemoWorld, AStepSlidesTheNewMapInFromTheOldRoom)
{
  const demo_world w = village();
  const demo_room* square = w.find("square");
  ASSERT_EQ(w.neighbour(*square, DEMO_NORTH), w.find("mill"));
  EXPECT_EQ(w.neighbour(*square, DEMO_WEST), nullptr);  // a room, but no exit to it
  EXPECT_EQ(w.neighbour(*square, DEMO_EAST), nullptr);  // an exit, but no room
  const struct {
    demo_direction direction;
    char scroll;
  } cases[] = {{DEMO_NORTH, 'A'}, {DEMO_EAST, 'B'},       {DEMO_SOUTH, 'C'},      {DEMO_WEST, 'D'},
               {DEMO_NORTH_EAST, 'E'}, {DEMO_SOUTH_EAST, 'F'}, {DEMO_SOUTH_WEST, 'G'}, {DEMO_NORTH_WEST, 'H'},
               {DEMO_UP, 'X'}};
  for (const auto& c : cases)
    EXPECT_EQ(w.map_data(*w.find("mill"), c.direction, '@')[0], c.scroll) << c.direction;
}

TEST(DemoWorld, ExitLettersAndDirectionWords)
{
  const struct {
    int exits;
    const char* letters;
  } letters[] = {{0, "AA"}, {1, "AB"}, {0x01 | 0x04, "AF"}, {0x20, "BA"}, {0x100 | 0x200, "YA"}, {1023, "``"}};
  for (const auto& c : letters)
    EXPECT_EQ(demo_world::exit_letters(c.exits), c.letters) << c.exits;

  const struct {
    const char* word;
    demo_direction direction;
    int walkfail;
  } words[] = {{"n", DEMO_NORTH, 0},          {"North", DEMO_NORTH, 0},      {"east", DEMO_EAST, 1},
               {"northeast", DEMO_NORTH_EAST, 4}, {"neast", DEMO_NORTH_EAST, 4}, {"SW", DEMO_SOUTH_WEST, 6},
               {"nwest", DEMO_NORTH_WEST, 7}, {"up", DEMO_UP, -1},         {"d", DEMO_DOWN, -1},
               {"out", DEMO_NO_DIRECTION, -1}, {"", DEMO_NO_DIRECTION, -1}};
  for (const auto& c : words) {
    EXPECT_EQ(demo_direction_from_word(c.word), c.direction) << c.word;
    EXPECT_EQ(demo_walkfail_number(demo_direction_from_word(c.word)), c.walkfail) << c.word;
  }
}

TEST(DemoWorld, MalformedRoomsAreRefused)
{
  const char* const bad[] = {"square 0 0 2", "square x 0 2 n", "square 0 0 99 n", "square 0 0 2 n,sideways",
                             "twin 5 5 1 -",  // the name is taken
                             "other 0 0 1 -"}; // the place is taken
  demo_world w;
  std::string error;
  ASSERT_TRUE(w.add_room("twin 1 1 1 -", &error));
  ASSERT_TRUE(w.add_room("first 0 0 1 -", &error));
  for (const char* line : bad) {
    error.clear();
    EXPECT_FALSE(w.add_room(line, &error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

}  // namespace
