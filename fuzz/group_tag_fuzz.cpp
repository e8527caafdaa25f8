// Feeds the group display's reader with arbitrary "group" data (NUL bytes
// split the input into successive tags; each tag's first two bytes give the
// window height the rows must fit). The rows kept never make the display
// taller than that height (beyond its first row), each row's text is one
// line within its bound, and every placed row lies inside the display's
// height with its separator above it.
#include "group_rows.h"
#include "panel_fuzz_support.h"
#include "vitals_bar_math.h"

#include <cstring>

namespace {

using panel_fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  panel_fuzz::quiet_verbose_logging();
  std::vector<vorn_group_member> rows;
  const group_row_heights heights;
  for (const std::string& tag : panel_fuzz::split_tags(data, size)) {
    if (tag.size() < 2)
      continue;
    const int limit = 1 + (static_cast<uint8_t>(tag[0]) << 4 | static_cast<uint8_t>(tag[1]) >> 4);
    const bool read = read_group_rows(tag.c_str() + 2, limit, heights, &rows);
    check(read == !rows.empty());
    if (!read)
      continue;
    const int height = group_preferred_height(rows, heights);
    if (rows.size() > 1)
      check(height <= limit);
    for (const vorn_group_member& row : rows) {
      check(row.kind >= GROUP_ROW_MEMBER && row.kind <= GROUP_ROW_DASH);
      check(row.text.length < VORN_FIXED_STRING_SIZE && int(std::strlen(row.text.text)) == row.text.length);
      check(!std::strchr(row.text.text, '\n'));
      // Each gauge of the row, on the narrowest and a wide display.
      for (int v = 0; v < GROUP_VALUES; v += 2)
        for (int width : {1, 300}) {
          const int length = vitals_bar_length(row.values[v], row.values[v + 1], width);
          check(length >= 0 && length <= width);
        }
    }
    const std::vector<group_row_place> places = place_group_rows(rows, heights);
    check(places.size() == rows.size());
    int below = 0;
    for (const group_row_place& place : places) {
      check(place.top > below && place.height > 0 && place.top + place.height < height);
      check(place.separator_y < place.top);
      below = place.top + place.height - 1;
    }
  }
  return 0;
}
