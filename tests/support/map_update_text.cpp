/*
 * Fills the 58 rows with their empty-cell letters, writes each cell as the letter 64 plus its code
 * (code 0 is '@'), and joins the rows, each ending in a newline, between the scroll and mode
 * letters.
 */
#include "map_update_text.h"

namespace {
// Where each section's rows start among the 58.
const int section_start[5] = {0, 12, 23, 35, 47};
}  // namespace

map_update_text::map_update_text()
{
  for (int k = 0; k < 12; ++k)
    rows_[section_start[0] + k] = std::string(11, '@');
  for (int k = 0; k < 11; ++k)
    rows_[section_start[1] + k] = std::string(12, '@');
  for (int k = 0; k < 12; ++k) {
    rows_[section_start[2] + k] = std::string(12, 'D');
    rows_[section_start[3] + k] = std::string(12, 'D');
  }
  for (int k = 0; k < 11; ++k)
    rows_[section_start[4] + k] = std::string(44, '@');
}

void map_update_text::room(int x, int y, int terrain, int flags, int key)
{
  // Room (x,y) fills three letters, terrain, flags and key, from column 4*((x-1)/2) of room row
  // (y-1)/2: room (3,5) takes row 49, columns 4 to 6.
  std::string& row = rows_[section_start[4] + (y - 1) / 2];
  const int m = (x - 1) / 2;
  row[4 * m] = char(64 + terrain);
  row[4 * m + 1] = char(64 + flags);
  row[4 * m + 2] = char(64 + key);
}

void map_update_text::boundary(int x, int y, int code)
{
  // Even y uses the first section at column (x-1)/2; odd y uses the second at column x/2, so (2,3)
  // lands in row 13, column 1.
  if (y % 2 == 0)
    rows_[section_start[0] + y / 2][(x - 1) / 2] = char(64 + code);
  else
    rows_[section_start[1] + (y - 1) / 2][x / 2] = char(64 + code);
}

void map_update_text::corner(int x, int y, int nw_se, int ne_sw)
{
  rows_[section_start[2] + y / 2][x / 2] = char(64 + nw_se);
  rows_[section_start[3] + y / 2][x / 2] = char(64 + ne_sw);
}

std::string map_update_text::text() const
{
  std::string out(1, scroll);
  for (const std::string& row : rows_)
    out += row + "\n";
  out += mode;
  return out;
}
