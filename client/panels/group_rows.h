#pragma once
// The rows of the group display: one record per line of the "group" tag
// (a member with three gauges, or a smaller '.' or '-' row with two), the
// reader of one such line, and where each row goes in the display.
// Pure functions over the caller's rows: any thread.

#include "vorn_fixed_string.h"

#include <vector>

enum group_row_kind {
  GROUP_ROW_MEMBER = 0,
  GROUP_ROW_DOT = 1,   // flagged '.'
  GROUP_ROW_DASH = 2,  // flagged '-'; a separator goes before the first
};

enum group_member_value {
  GROUP_HEALTH = 0,
  GROUP_HEALTH_MAX = 1,
  GROUP_MANA = 2,
  GROUP_MANA_MAX = 3,
  GROUP_MOVE = 4,
  GROUP_MOVE_MAX = 5,
  GROUP_VALUES = 6,
};

struct vorn_group_member {
  vorn_group_member() { clear(); }
  void clear();

  int values[GROUP_VALUES];
  int kind;
  vorn_fixed_string text;  // the member's name or the row's text
};

// Reads one line of the tag (it ends at a line feed or the end of the text):
// six numbers, then a name, or a '.' or '-' flag and a text. False, and a
// debug-log line at level 2 and above, when one of the six is not a number;
// false for an empty line.
bool parse_group_line(const char* line, vorn_group_member* out);

// The start of the line after the one at line, or null at the end of text.
const char* next_group_line(const char* line);

struct group_row_heights {
  int big = 24;    // a member row
  int small = 13;  // a '.' or '-' row
};

// Height that shows every row: 1 with none, else one pixel above, each row
// and the pixel under it, and 6 more when there is any smaller row.
int group_preferred_height(int member_rows, int other_rows, const group_row_heights& heights);
int group_preferred_height(const std::vector<vorn_group_member>& rows, const group_row_heights& heights);

// Reads a whole tag into rows: line after line until one is not a row, and
// only as many as fit height_limit pixels (the first row always), so a tag
// of thousands of lines costs no more than a screenful. False, with rows
// empty, when the first line is not a row.
bool read_group_rows(const char* data, int height_limit, const group_row_heights& heights,
                     std::vector<vorn_group_member>* rows);

struct group_row_place {
  int top;
  int height;
  int separator_y;  // row of the separator line drawn above it, or -1
};

// Where each row is drawn, in order.
std::vector<group_row_place> place_group_rows(const std::vector<vorn_group_member>& rows,
                                              const group_row_heights& heights);

// The y of a window whose height changes from old_height to new_height: the
// top stays, except in the left-bottom layout (2), where the bottom does.
int group_fitted_top(int current_layout, int y, int old_height, int new_height);
