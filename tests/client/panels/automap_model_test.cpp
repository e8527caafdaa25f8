// The map's data model without drawing: the "map" tag parser, the terrain
// colours, the wobble of roads, the movement state machine and the queue.

#include <gtest/gtest.h>

#include <string>

#include "automap_compass.h"
#include "automap_fixture.h"
#include "automap_grid.h"
#include "automap_motion.h"
#include "automap_pattern_random.h"
#include "automap_terrain.h"
#include "automap_update_queue.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "vorn_log.h"

namespace {

// The exact log line the parser is expected to write for an unexpected character. The character
// goes in as its number, so bogus("2a", 0) stands for data that ends inside a row.
std::string bogus(const char* section, int code)
{
  return "Error in vorn_automap_renderer::display_socket_data() - bogus char '" + std::to_string(code) +
         "' found in section " + section + ".\n";
}

// The text of the first n rows of an update whose every row has the given
// length and character.
std::string rows_of(const std::string& row, int n)
{
  std::string out;
  // n copies of the row, each ended by a line feed.
  for (int i = 0; i < n; ++i)
    out += row + "\n";
  return out;
}

}  // namespace

TEST(automap_parser, reads_each_section_into_its_cells)
{
  map_text_builder b;
  // The mode letter B should read as mode 2, just as A reads as 1 and C as 3 in the table below.
  b.scroll = 'C';
  b.mode = 'B';
  b.boundary(21, 22, 4);  // section 1, last row, last character
  b.boundary(0, 1, 2);    // section 2, first row, first character
  // Both diagonal codes of one corner. The checks below show them packed into CELL_CODE, with the
  // north-west one in the low bits and the other shifted left by 16: 3 | (2 << 16).
  b.corner(22, 0, 3, 2);  // sections 2a and 2b
  b.room(21, 21, 34, 31, 7);
  b.room(1, 1, 1, 2, 200 - 64);
  automap_grid grid;
  const automap_update u = parse_map_update(b.text().c_str(), grid);
  EXPECT_EQ(u.scroll_letter, 'C');
  EXPECT_EQ(u.mode, 2);
  EXPECT_EQ(grid.value(21, 22, CELL_CODE), 4);
  EXPECT_EQ(grid.value(0, 1, CELL_CODE), 2);
  EXPECT_EQ(grid.nw_se_code(22, 0), 3);
  EXPECT_EQ(grid.ne_sw_code(22, 0), 2);
  EXPECT_EQ(grid.value(22, 0, CELL_CODE), 3 | (2 << 16));
  EXPECT_EQ(grid.value(21, 21, ROOM_TERRAIN), 34);
  EXPECT_EQ(grid.value(21, 21, ROOM_FLAGS), 31);
  EXPECT_EQ(grid.value(21, 21, ROOM_KEY), 7);
  EXPECT_EQ(grid.value(21, 21, ROOM_SPARE), 0);
  EXPECT_EQ(grid.value(1, 1, ROOM_KEY), 200 - 64);
  EXPECT_TRUE(grid.room_present(21, 21));
  EXPECT_FALSE(grid.room_present(3, 3));
  // Unset corners carry "no diagonal" in both codes.
  EXPECT_EQ(grid.nw_se_code(10, 10), 4);
  EXPECT_EQ(grid.ne_sw_code(10, 10), 4);
}

TEST(automap_parser, faulty_and_short_data_as_a_table)
{
  struct row {
    const char* what;
    std::string data;
    int mode;
    std::string log;
    // One cell to check: x, y, value index, expected.
    int x, y, v, expected;
  };
  // Section sizes as the cases use them: section 1 is 12 rows of 11 and section 2 is 11 rows of
  // 12. Sections 2a and 2b are 12 rows of 12 each, and section 3 is 11 rows of 44, four characters
  // for each of 11 rooms. Letters read as A = 1, C = 3, E = 5.
  const std::string s1 = rows_of("AAAAAAAAAAA", 12);
  const std::string s2 = rows_of("BBBBBBBBBBBB", 11);
  const std::string s2a = rows_of("DDDDDDDDDDDD", 12);
  const std::string s3 = rows_of(std::string(44, 'E'), 11);
  // Each case gives the text, the mode expected, the log expected and one cell to check. Section 1
  // cells sit at odd x and even y, so its second row starts at (1, 2).
  const row rows[] = {
      {"only the scroll letter", "A", 0, "", 1, 0, CELL_CODE, 0},
      {"empty data", "", 0, "", 1, 0, CELL_CODE, 0},
      {"whole update, mode A", "A" + s1 + s2 + s2a + s2a + s3 + "A", 1, "", 21, 21, ROOM_TERRAIN, 5},
      {"mode letter C", "A" + s1 + s2 + s2a + s2a + s3 + "C", 3, "", 1, 22, CELL_CODE, 1},
      {"no mode letter", "A" + s1 + s2 + s2a + s2a + s3, 0, "", 21, 21, ROOM_KEY, 5},
      {"13 characters in a section 1 row: 11 kept, the row's rest skipped",
       "A" + std::string("AAAAAAAAAAAXY\n") + rows_of("CCCCCCCCCCC", 11), 0, bogus("1", 'X'), 1, 2, CELL_CODE, 3},
      {"the 12th character of that row is dropped", "A" + std::string("AAAAAAAAAAAXY\n"), 0, bogus("1", 'X'), 21,
       0, CELL_CODE, 1},
      {"a long section 3 row", "A" + s1 + s2 + s2a + s2a + std::string(44, 'E') + "QRST\n", 0, bogus("3", 'Q'), 21,
       1, ROOM_KEY, 5},
      {"two line feeds between rows count as one", "A" + std::string("AAAAAAAAAAA\n\nCCCCCCCCCCC\n"), 0, "", 1, 2,
       CELL_CODE, 3},
      {"a line feed after the scroll letter leaves the first row empty",
       "A\n" + std::string("CCCCCCCCCCC\n"), 0, "", 1, 2, CELL_CODE, 3},
      {"...and nothing lands in the first row", "A\n" + std::string("CCCCCCCCCCC\n"), 0, "", 1, 0, CELL_CODE, 0},
      {"data ending inside a section 2a row", "A" + s1 + s2 + "DDC", 0, bogus("2a", 0), 4, 0, CELL_CODE, 3},
      {"data ending at a row start is no error", "A" + s1, 0, "", 21, 22, CELL_CODE, 1},
      {"a partial room group is not read", "A" + s1 + s2 + s2a + s2a + "EEEEEEE", 0, bogus("3", 0), 3, 1,
       ROOM_TERRAIN, 0},
      {"...the whole group before it is", "A" + s1 + s2 + s2a + s2a + "EEEEEEE", 0, bogus("3", 0), 1, 1, ROOM_KEY,
       5},
  };
  for (const row& r : rows) {
    // Level 2 lets the parser's error lines through to the capture; each case gets a fresh grid so
    // no value carries over.
    const debug_level_guard level(2);
    debug_log_capture log;
    automap_grid grid;
    const automap_update u = parse_map_update(r.data.c_str(), grid);
    EXPECT_EQ(u.mode, r.mode) << r.what;
    EXPECT_EQ(grid.value(r.x, r.y, r.v), r.expected) << r.what;
    EXPECT_EQ(log.text(), r.log) << r.what;
  }
}

TEST(automap_parser, a_new_update_replaces_the_whole_grid)
{
  automap_grid grid;
  parse_map_update(sample_map_text().c_str(), grid);
  ASSERT_TRUE(grid.room_present(11, 11));
  // An update of just a scroll letter is expected to clear every value of every cell that the
  // sample set.
  parse_map_update("B", grid);
  for (int x = 0; x < AUTOMAP_CELLS; ++x)
    for (int y = 0; y < AUTOMAP_CELLS; ++y)
      for (int v = 0; v < AUTOMAP_VALUES; ++v)
        ASSERT_EQ(grid.value(x, y, v), 0);
}

TEST(automap_terrain, colours_as_a_table)
{
  struct row {
    int code;
    vorn_rgb fill, shade, highlight;
  };
  // For most codes, shade is fill times 0.85 and highlight is fill times 1.2, both truncated and
  // capped at 255: 96 gives 81 and 115, and 255 gives 216 and 255. Codes 19, 24 and 25 carry their
  // own values, and 0, 35 and -3 share one fallback grey.
  const row rows[] = {
      {1, {96, 96, 96}, {81, 81, 81}, {115, 115, 115}},
      {2, {128, 90, 34}, {108, 76, 28}, {153, 108, 40}},
      {3, {0, 255, 0}, {0, 216, 0}, {0, 255, 0}},  // highlight capped at 255
      {19, {0, 240, 240}, {0, 192, 240}, {128, 255, 255}},
      {23, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {24, {216, 216, 216}, {192, 255, 255}, {216, 255, 255}},
      {25, {255, 32, 0}, {224, 0, 0}, {255, 160, 0}},
      {31, {255, 255, 255}, {216, 216, 216}, {255, 255, 255}},
      {34, {0, 96, 0}, {0, 81, 0}, {0, 115, 0}},
      {0, {64, 64, 64}, {54, 54, 54}, {76, 76, 76}},
      {35, {64, 64, 64}, {54, 54, 54}, {76, 76, 76}},
      {-3, {64, 64, 64}, {54, 54, 54}, {76, 76, 76}},
  };
  for (const row& r : rows) {
    const terrain_palette p = terrain_colors(r.code);
    EXPECT_EQ(p.fill, r.fill) << r.code;
    EXPECT_EQ(p.shade, r.shade) << r.code;
    EXPECT_EQ(p.highlight, r.highlight) << r.code;
  }
}

// A generator whose draws are given, to step random_variant through each
// branch: the low four bits decide.
TEST(automap_random_variant, steps_as_a_table)
{
  struct row {
    int v, r, expected;
  };
  // For v = 3, draws 0 to 3 give 2, draws 4 to 11 keep 3, and draws 12 to 15 give 4.
  const row rows[] = {
      {3, 0, 2}, {3, 3, 2}, {3, 4, 3}, {3, 11, 3}, {3, 12, 4}, {3, 15, 4},
      {5, 0, 3}, {2, 1, 0}, {1, 2, 0}, {0, 0, 0},  {6, 3, 5},  {1, 12, 3},
      {4, 13, 6}, {6, 14, 6}, {0, 12, 1}, {5, 15, 6},
  };
  for (const row& r : rows) {
    // Find a seed whose first draw has the wanted low bits.
    int seed = 0;
    // A linear search. Each probe is a fresh generator, so its first draw is the seed's first
    // draw, and the generator built after it replays that same draw inside random_variant.
    for (;; ++seed) {
      automap_pattern_random probe(seed);
      if ((probe.next() & 15) == r.r)
        break;
    }
    automap_pattern_random random(seed);
    EXPECT_EQ(random_variant(r.v, random), r.expected) << "v " << r.v << " draw " << r.r;
  }
}

TEST(automap_random_variant, the_same_seed_gives_the_same_pattern)
{
  automap_pattern_random a(17), b(17), c(18);
  // Seed 18 must differ from seed 17 at least once in 50 draws; otherwise the seed would not
  // matter.
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const int x = a.next();
    EXPECT_EQ(x, b.next());
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 32767);
    differs = differs || x != c.next();
  }
  EXPECT_TRUE(differs);
}

TEST(automap_motion, scroll_letters_start_the_slide_two_cells_away)
{
  struct row {
    char letter;
    int x, y;
  };
  const row rows[] = {{'A', 0, 18},  {'B', -18, 0},  {'C', 0, -18}, {'D', 18, 0}, {'E', -18, 18},
                      {'F', -18, -18}, {'G', 18, -18}, {'H', 18, 18},  {'I', 0, 0},  {'@', 0, 0}};
  for (const row& r : rows) {
    automap_motion m;
    m.cell_size = 9;
    m.begin_update(r.letter, 0);
    EXPECT_EQ(m.offset_x, r.x) << r.letter;
    EXPECT_EQ(m.offset_y, r.y) << r.letter;
  }
}

TEST(automap_motion, the_slide_steps_toward_zero_and_faster_with_a_backlog)
{
  automap_motion m;
  m.cell_size = 9;
  m.active = 1;
  m.begin_update('E', 0);  // (-18, +18)
  // Each advance moves both offsets 3 toward zero, so six steps take 18 to 0.
  const int expected_x[] = {-15, -12, -9, -6, -3, 0};
  for (int i = 0; i < 6; ++i) {
    m.advance(1 + i % 3);  // (8 + 1..3) / 3 is 3 whatever the jitter
    EXPECT_EQ(m.offset_x, expected_x[i]) << i;
    EXPECT_EQ(m.offset_y, -expected_x[i]) << i;
  }
  EXPECT_FALSE(m.moving());

  m.begin_update('A', 0);
  // The backlog is added to the step: 3 + 2 = 5.
  m.backlog = 2;
  m.advance(1);
  EXPECT_EQ(m.offset_y, 13);  // 18 - (3 + 2)
  m.cell_size = 5;
  m.backlog = 0;
  m.advance(1);  // (4 + 1) / 3 = 1
  EXPECT_EQ(m.offset_y, 12);
  m.advance(3);  // (4 + 3) / 3 = 2
  EXPECT_EQ(m.offset_y, 10);
  m.backlog = 20;
  m.advance(1);  // a step past zero stops at zero
  EXPECT_EQ(m.offset_y, 0);
}

TEST(automap_motion, growing_and_shrinking_squares)
{
  automap_motion grow;
  grow.cell_size = 9;
  // Mode 1 grows squares: the transition starts at 1, counts up by one per advance to 9, then ends
  // at 0.
  grow.begin_update('A', 1);
  EXPECT_EQ(grow.transition, 1);
  std::vector<int> seen;
  while (grow.transition != 0) {
    grow.advance(1);
    seen.push_back(grow.transition);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 0}));
  // The scroll ran down at the same time: 9 steps of 3 from 18.
  EXPECT_EQ(grow.offset_y, 0);

  automap_motion shrink;
  shrink.cell_size = 9;
  shrink.backlog = 3;
  // Mode 2 shrinks from 9; with a backlog of 3, each advance takes 3 off, so it ends in three
  // steps.
  shrink.begin_update('@', 2);
  EXPECT_EQ(shrink.transition, 9);
  seen.clear();
  while (shrink.transition != 0) {
    shrink.advance(1);
    seen.push_back(shrink.transition);
  }
  EXPECT_EQ(seen, (std::vector<int>{6, 3, 0}));

  automap_motion other;
  // Mode 3 starts no transition.
  other.begin_update('A', 3);
  EXPECT_EQ(other.transition, 0);
}

TEST(automap_motion, backlog_rises_and_falls_with_the_queue)
{
  automap_motion m;
  m.active = 1;
  // While busy, the backlog follows the waiting count down, reading 2 after counts of 3 and 2. It
  // never falls below 1 until settle is told nothing is running; then backlog and active both drop
  // to 0.
  m.settle(true, 3);
  m.settle(true, 2);
  EXPECT_EQ(m.backlog, 2);
  m.settle(true, 1);
  EXPECT_EQ(m.backlog, 1);
  m.settle(true, 1);  // stays at 1 while one waits
  EXPECT_EQ(m.backlog, 1);
  m.settle(true, 0);
  EXPECT_EQ(m.backlog, 1);
  EXPECT_EQ(m.active, 1);
  m.settle(false, 0);
  EXPECT_EQ(m.backlog, 0);
  EXPECT_EQ(m.active, 0);
  m.settle(false, 0);
  EXPECT_EQ(m.backlog, 0);
}

TEST(automap_motion, walk_fail_nudges_and_returns)
{
  struct row {
    const char* data;
    bool taken;
    int x, y;
  };
  // At cell size 9, directions 0 to 7 nudge by 6 along one or both axes, and text after the digit
  // is ignored. The inputs 8, 9, -1, a non-digit, empty text and null are refused, with nothing
  // moved and active left at 0.
  const row rows[] = {{"0", true, 0, -6}, {"1", true, 6, 0},  {"2", true, 0, 6},   {"3", true, -6, 0},
                      {"4", true, 6, -6}, {"5", true, 6, 6},  {"6", true, -6, 6},  {"7 extra", true, -6, -6},
                      {"8", false, 0, 0}, {"9", false, 0, 0}, {"-1", false, 0, 0}, {"x", false, 0, 0},
                      {"", false, 0, 0},  {nullptr, false, 0, 0}};
  for (const row& r : rows) {
    automap_motion m;
    m.cell_size = 9;
    EXPECT_EQ(m.walk_fail(r.data), r.taken) << (r.data ? r.data : "null");
    EXPECT_EQ(m.offset_x, r.x) << (r.data ? r.data : "null");
    EXPECT_EQ(m.offset_y, r.y) << (r.data ? r.data : "null");
    EXPECT_EQ(m.active, r.taken ? 1 : 0);
  }
  automap_motion m;
  m.cell_size = 9;
  ASSERT_TRUE(m.walk_fail("1"));
  EXPECT_FALSE(m.walk_fail("3")) << "a nudge under way is not replaced";
  // advance(2) steps 3 at cell size 9, so the nudge of 6 returns in two steps.
  m.advance(2);
  EXPECT_EQ(m.offset_x, 3);
  m.advance(2);
  EXPECT_EQ(m.offset_x, 0);
  m.begin_update('A', 0);
  EXPECT_FALSE(m.walk_fail("1")) << "no nudge during a scroll";
}

TEST(automap_update_queue, keeps_order_cuts_long_updates_and_drops_the_oldest_under_a_flood)
{
  const debug_level_guard level(2);
  debug_log_capture log;
  automap_update_queue q;
  std::string out;
  EXPECT_FALSE(q.pop(&out));
  // An update of 5000 characters is logged as too big and kept, cut to 4079.
  const std::string big(5000, 'x');
  q.push(big.c_str(), int(big.size()));
  EXPECT_EQ(log.text(), "queue_socket_data() - automap too big, got len 5000.\n");
  q.push("B", 1);
  ASSERT_TRUE(q.pop(&out));
  EXPECT_EQ(out.size(), 4079u);
  ASSERT_TRUE(q.pop(&out));
  EXPECT_EQ(out, "B");
  // A length that claims more than the text holds stops at its end.
  q.push("C", 400);
  ASSERT_TRUE(q.pop(&out));
  EXPECT_EQ(out, "C");
  // A flood of 300 updates: 256 wait, the 44 oldest are dropped.
  for (int i = 0; i < 300; ++i)
    q.push(std::to_string(i).c_str(), int(std::to_string(i).size()));
  EXPECT_EQ(q.size(), 256);
  ASSERT_TRUE(q.pop(&out));
  // Updates 0 to 43 are the ones dropped.
  EXPECT_EQ(out, "44");
  std::string last;
  while (q.pop(&out))
    last = out;
  EXPECT_EQ(last, "299") << "the newest map is never the one dropped";
}

TEST(automap_compass, hit_test_as_a_table)
{
  // View of cell size 9: V = 165, centre 82, dead zone +-10. Codes: 0 none,
  // 1 east, 2 south-east, 3 south, 4 south-west, 5 west, 6 north-west,
  // 7 north, 8 north-east, 9 down, 10 up.
  struct row {
    int x, y, code;
    const char* word;
  };
  // Points 10 either side of the centre 82 stay in the dead zone, and 93 is already east. The far
  // corners give down at bottom-right and up at top-right, and points off the axes such as (120,
  // 90) and (138, 60) still read east.
  const row rows[] = {
      {82, 82, 0, nullptr},       {92, 92, 0, nullptr},       {72, 72, 0, nullptr},
      {93, 82, 1, "east"},        {150, 82, 1, "east"},       {150, 150, 9, "down"},
      {164, 164, 9, "down"},      {164, 1, 10, "up"},         {160, 26, 10, "up"},
      {82, 160, 3, "south"},      {82, 5, 7, "north"},        {5, 82, 5, "west"},
      {130, 130, 2, "southeast"}, {30, 134, 4, "southwest"},  {30, 30, 6, "northwest"},
      {130, 34, 8, "northeast"},  {120, 90, 1, "east"},       {138, 60, 1, "east"},
  };
  for (const row& r : rows) {
    // Every code goes through compass_direction_word, the none code 0 included, which the rows
    // expect to give null.
    const int code = compass_hit_test(165, 9, r.x, r.y);
    EXPECT_EQ(code, r.code) << r.x << "," << r.y;
    const char* word = compass_direction_word(code);
    EXPECT_STREQ(word, r.word) << r.x << "," << r.y;
  }
  // Codes outside 0 to 10 have no word.
  EXPECT_EQ(compass_direction_word(11), nullptr);
  EXPECT_EQ(compass_direction_word(-1), nullptr);
}
