// Feeds the "map" tag's reader, the queue that holds updates while the map
// moves, and the slide each update starts, with arbitrary data (NUL bytes
// split the input into successive tags). Whatever arrives, every cell keeps
// to what its kind may hold, a queue entry to its size and the queue to its
// count, and the map comes to rest in a bounded number of steps.
#include "automap_grid.h"
#include "automap_motion.h"
#include "automap_terrain.h"
#include "automap_update_queue.h"
#include "panel_fuzz_support.h"

#include <cstring>

namespace {

using panel_fuzz::check;

// A cell value is a data byte (never NUL) less 64.
__attribute__((no_sanitize("coverage"))) bool byte_value(int v) { return v >= 1 - 64 && v <= 255 - 64; }

// Only the reader needs coverage feedback; the check of all 2645 values
// would otherwise take most of each run.
__attribute__((no_sanitize("coverage"))) void check_grid(const automap_grid& grid)
{
  for (int x = 0; x < AUTOMAP_CELLS; ++x)
    for (int y = 0; y < AUTOMAP_CELLS; ++y) {
      const bool room = (x & 1) && (y & 1);
      const bool corner = !(x & 1) && !(y & 1);
      for (int v = 0; v < CELL_CODE; ++v)
        check(room ? grid.cells[x][y][v] == 0 || byte_value(grid.cells[x][y][v]) : grid.cells[x][y][v] == 0);
      const int code = grid.cells[x][y][CELL_CODE];
      if (room)
        check(code == 0);
      else if (corner)
        check((code & ~(63 | (63 << 16))) == 0);
      else
        check(code == 0 || byte_value(code));
      if (room && grid.cells[x][y][ROOM_KEY] != 0)
        terrain_colors(grid.cells[x][y][ROOM_TERRAIN]);
    }
  check(!grid.room_present(-1, 0) && !grid.room_present(AUTOMAP_CELLS, 1) && !grid.link_set(0, AUTOMAP_CELLS));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  panel_fuzz::quiet_verbose_logging();
  automap_update_queue queue;
  automap_motion motion;
  automap_grid grid;
  for (const std::string& tag : panel_fuzz::split_tags(data, size)) {
    queue.push(tag.c_str(), static_cast<int>(tag.size()));
    check(queue.size() <= automap_update_queue::ENTRY_COUNT_LIMIT);
  }
  std::string entry;
  int jitter = 0;
  while (queue.pop(&entry)) {
    check(entry.size() <= automap_update_queue::ENTRY_LIMIT && std::strlen(entry.c_str()) == entry.size());
    const automap_update update = parse_map_update(entry.c_str(), grid);
    check(update.scroll_letter == entry.c_str()[0]);
    check(update.mode == 0 || byte_value(update.mode));
    check_grid(grid);
    motion.begin_update(update.scroll_letter, update.mode);
    // The slide and the square both run toward rest on every step, so a
    // map's motion never holds the queue for long.
    int steps = 0;
    while (motion.moving()) {
      motion.advance(1 + jitter++ % 3);
      check(++steps <= 1000);
    }
    motion.settle(true, queue.size());
    motion.walk_fail(entry.c_str());
  }
  return 0;
}
