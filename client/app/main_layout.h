#pragma once
// The arrangement of the main window's children, computed from the client
// size, the settings and the sizes the children ask for, in one pass with
// fixed pixel constants. Pure computation: the main window hands the result
// to its children, tests call it directly. Any thread.

struct layout_rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const layout_rect& o) const
  {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

struct main_layout_input {
  int client_width = 0, client_height = 0;
  int last_width = -1, last_height = -1;  // used when the client size has a 0
  bool playing = false;

  // Settings.
  int current_layout = 2;
  bool automap_display = true;
  bool automap_docked = true;
  int group_status_display = 1;
  bool hint_button_enable = true;
  bool direction_button_enable = false;
  bool fkey_button_display = true;
  bool popup_display = true;
  bool status_bar = true;
  int input_height = 48;
  bool hpbar_enable = true;
  bool exp_display = true;
  bool enemy_hpbar_enable = true;
  bool channel_window_enable = false;
  int channel_window_height = 25;  // percent

  // Sizes asked from the children.
  int direction_width = 97, direction_height = 130;
  int automap_width = 1, automap_height = 1;
  int group_height = 1;
  int fkey_width = 1;  // the F-key strip's width for a height of 46
};

struct main_layout_result {
  int left = 0, right = 0;  // the text column's edges

  bool map_frame_placed = false;  // the automap lives in its own frame
  int map_frame_width = 0, map_frame_height = 0;

  bool automap_placed = false;  // docked in the left column
  layout_rect automap;
  bool group_placed = false;
  layout_rect group;

  bool direction_shown = false;
  layout_rect direction;
  bool hint_shown = false;
  layout_rect hint;

  bool fkey_shown = false;
  layout_rect fkey;
  bool popup_shown = false;
  layout_rect popup;

  bool status_bar_placed = false;
  layout_rect status_bar;
  layout_rect input;
  bool vitals_placed = false;  // when none of its bars is on it keeps its old place
  int vitals_height = 0;
  layout_rect vitals;
  bool channel_shown = false;
  layout_rect channel;
  layout_rect main_display;
};

enum {
  LAYOUT_MARGIN = 2,
  LAYOUT_COLUMN_GAP = 4,
  LAYOUT_LEFT_COLUMN_WIDTH = 160,
  LAYOUT_STRIP_HEIGHT = 46,
  LAYOUT_STATUS_BAR_HEIGHT = 21,
  LAYOUT_VITALS_ROW_HEIGHT = 21,
};

main_layout_result compute_main_layout(const main_layout_input& in);
