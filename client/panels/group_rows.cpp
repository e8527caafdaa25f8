/*
 * Parses the group tag line by line into vorn_group_member records and lays them out.
 * read_group_rows walks the lines with next_group_line, parses each into one reused record, and
 * stops at the first line that fails or the first row that would push group_preferred_height past
 * the limit. place_group_rows then gives each row a top, a height and, for the first '-' row, a
 * separator.
 */
#include "group_rows.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_words.h"

#include <cstring>
#include <string>

namespace {

bool line_end(char c) { return c == 0 || c == '\n'; }

// The text of a '.' or '-' row: up to the line's end (a carriage return
// ends it too), less a closing '.' or '-'.
void read_flagged_text(const char* from, vorn_fixed_string* out)
{
  // Example: "Bob.-" gives "Bob."; only one closing flag character is dropped.
  int length = 0;
  while (from[length] && from[length] != '\n' && from[length] != '\r')
    ++length;
  if (length > 0 && (from[length - 1] == '-' || from[length - 1] == '.'))
    --length;
  for (int i = 0; i < length; ++i)
    out->append_char(from[i]);  // keeps at most 5999 characters
}

}  // namespace

void vorn_group_member::clear()
{
  std::memset(values, 0, sizeof values);
  kind = GROUP_ROW_MEMBER;
  text.clear();
}

const char* next_group_line(const char* line)
{
  if (!line)
    return nullptr;
  const char* end = std::strchr(line, '\n');
  return end ? end + 1 : nullptr;
}

bool parse_group_line(const char* line, vorn_group_member* out)
{
  // Cleared first, so a reused record keeps no kind or text from the previous line; numbers read
  // before a bad one stay set.
  out->clear();
  if (!line || line_end(line[0]))
    return false;
  // The word helpers treat a line feed as a blank: read a copy of this one
  // line so that a short line cannot take its numbers from the next.
  const char* end = line;
  while (!line_end(*end))
    ++end;
  const std::string copy(line, end);
  const char* at = copy.c_str();
  for (int k = 0; k < GROUP_VALUES; ++k) {
    if (!is_number_arg(at, &out->values[k])) {
      if (vorn_debug_level > 1)
        vorn_client_debug_printf("vorn_group_display::parse_update_line() - bad value at offset %d.\n", k);
      return false;
    }
    at = next_arg(at);
  }
  // When at is null after the six numbers, the row stays a member with an empty name and still
  // counts as read.
  if (at && (at[0] == '-' || at[0] == '.')) {
    out->kind = at[0] == '-' ? GROUP_ROW_DASH : GROUP_ROW_DOT;
    read_flagged_text(at + 1, &out->text);
  } else if (at) {
    out->kind = GROUP_ROW_MEMBER;
    out->text.append(at);
  }
  return true;
}

bool read_group_rows(const char* data, int height_limit, const group_row_heights& heights,
                     std::vector<vorn_group_member>* rows)
{
  rows->clear();
  vorn_group_member row;
  // The first line is parsed before the loop so that its failure returns false with rows empty;
  // the loop then skips it because row already holds it.
  if (!parse_group_line(data, &row))
    return false;
  int members = 0, others = 0;
  for (const char* line = data; line; line = next_group_line(line)) {
    if (line != data && !parse_group_line(line, &row))
      break;
    const bool member = row.kind == GROUP_ROW_MEMBER;
    // With heights 24 and 13, one member needs 26 pixels and a following '.' row 1 + 25 + 14 + 6 =
    // 46, so a limit of 40 keeps the member alone.
    if (!rows->empty() && group_preferred_height(members + member, others + !member, heights) > height_limit) {
      if (vorn_debug_level > 2)
        vorn_client_debug_printf("vorn_group_display::update() - rows past the window's height left out.\n");
      break;
    }
    members += member;
    others += !member;
    rows->push_back(row);
  }
  return true;
}

int group_preferred_height(int member_rows, int other_rows, const group_row_heights& heights)
{
  if (member_rows + other_rows == 0)
    return 1;
  return 1 + (heights.big + 1) * member_rows + (heights.small + 1) * other_rows + (other_rows > 0 ? 6 : 0);
}

int group_preferred_height(const std::vector<vorn_group_member>& rows, const group_row_heights& heights)
{
  int members = 0;
  for (const vorn_group_member& row : rows)
    members += row.kind == GROUP_ROW_MEMBER;
  return group_preferred_height(members, static_cast<int>(rows.size()) - members, heights);
}

std::vector<group_row_place> place_group_rows(const std::vector<vorn_group_member>& rows,
                                              const group_row_heights& heights)
{
  std::vector<group_row_place> places;
  places.reserve(rows.size());
  int y = 1;
  bool dash_seen = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    int separator_y = -1;
    // Only the first '-' row moves down: 3 pixels, and one more, with the separator at that y,
    // when rows come before it. Members at 1 and 26 put a following '-' row's separator at 52 and
    // its top at 55.
    if (rows[i].kind == GROUP_ROW_DASH && !dash_seen) {
      dash_seen = true;
      if (i > 0) {
        y += 1;
        separator_y = y;
      }
      y += 3;
    }
    const int height = rows[i].kind == GROUP_ROW_MEMBER ? heights.big : heights.small;
    places.push_back({y, height, separator_y});
    y += height + 1;
  }
  return places;
}

int group_fitted_top(int current_layout, int y, int old_height, int new_height)
{
  // Example: y 100 growing from 50 to 70 becomes 80, keeping the bottom at 150.
  return current_layout == 2 ? y + old_height - new_height : y;
}
