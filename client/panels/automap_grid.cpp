#include "automap_grid.h"

#include <cstring>

#include "vorn_debug_log.h"
#include "vorn_log.h"

void automap_grid::clear() { std::memset(cells, 0, sizeof cells); }

namespace {

// One section of rows: where row k lands and what each character sets.
// Section 3 takes its characters in groups of four, one group per room.
struct map_section {
  const char* name;
  int rows;
  int first_row;        // grid row of row 0; row k is first_row + 2k
  int first_column;     // grid column of character (or group) 0
  int limit;            // characters per row
  void (*store)(automap_grid& grid, int x, int y, int character, const unsigned char* group);
  int group_size;
};

void store_boundary(automap_grid& g, int x, int y, int ch, const unsigned char*) { g.cells[x][y][CELL_CODE] = ch - 64; }
void store_first_diagonal(automap_grid& g, int x, int y, int ch, const unsigned char*)
{
  g.cells[x][y][CELL_CODE] = ch & 63;
}
void store_second_diagonal(automap_grid& g, int x, int y, int ch, const unsigned char*)
{
  g.cells[x][y][CELL_CODE] |= (ch & 63) << 16;
}
void store_room(automap_grid& g, int x, int y, int, const unsigned char* group)
{
  for (int v = 0; v < 4; ++v)
    g.cells[x][y][v] = group[v] - 64;
}

const map_section sections[] = {
    {"1", 12, 0, 1, 11, store_boundary, 1},
    {"2", 11, 1, 0, 12, store_boundary, 1},
    {"2a", 12, 0, 0, 12, store_first_diagonal, 1},
    {"2b", 12, 0, 0, 12, store_second_diagonal, 1},
    {"3", 11, 1, 1, 44, store_room, 4},
};

void report_bogus(int character, const char* section)
{
  if (vorn_debug_level >= 2)
    vorn_client_debug_printf(
        "Error in vorn_automap_renderer::display_socket_data() - bogus char '%d' found in section %s.\n", character,
        section);
}

// Byte-at-a-time reader of the rows. A row ends at a line feed, and a run of
// line feeds is one row end; only the very first row can so be empty.
class map_row_reader {
public:
  map_row_reader(const unsigned char* data, automap_grid& grid) : p_(data), grid_(grid) {}

  // Reads every row of every section; false when the data ended first.
  bool read_sections()
  {
    for (const map_section& s : sections)
      for (int k = 0; k < s.rows; ++k)
        if (!read_row(s, s.first_row + 2 * k))
          return false;
    return true;
  }
  int next_byte() const { return *p_; }

private:
  bool read_row(const map_section& s, int grid_row)
  {
    int count = 0;
    bool reported = false;
    unsigned char group[4];
    for (;;) {
      const int ch = *p_;
      if (ch == 0) {
        if (count > 0)
          report_bogus(0, s.name);
        return false;
      }
      ++p_;
      if (ch == '\n') {
        while (*p_ == '\n')
          ++p_;
        return true;
      }
      if (count < s.limit) {
        const int slot = count % s.group_size;
        group[slot] = static_cast<unsigned char>(ch);
        if (slot == s.group_size - 1)
          s.store(grid_, s.first_column + 2 * (count / s.group_size), grid_row, ch, group);
      } else if (!reported) {
        report_bogus(ch, s.name);
        reported = true;
      }
      ++count;
    }
  }

  const unsigned char* p_;
  automap_grid& grid_;
};

}  // namespace

automap_update parse_map_update(const char* data, automap_grid& grid)
{
  grid.clear();
  automap_update update;
  if (!data || !data[0])
    return update;
  update.scroll_letter = data[0];
  map_row_reader reader(reinterpret_cast<const unsigned char*>(data) + 1, grid);
  if (reader.read_sections() && reader.next_byte() != 0)
    update.mode = reader.next_byte() - 64;
  return update;
}
