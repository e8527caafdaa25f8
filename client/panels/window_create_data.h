#pragma once
// The data of the server's "window_create" tag: five lines separated by line
// feeds (name, title, size in characters as "columns rows", the window's own
// command, and optional words "noscroll", "nowrap", "menuonly"). Each of the
// first four lines must end in a line feed. Every field is cut to its stored
// size here, once, and the numbers are held to a range a screen can show.
// No state: any thread.

enum {
  POPUP_NAME_SIZE = 100,     // 99 characters: the saved-geometry name's size
  POPUP_TITLE_SIZE = 256,
  POPUP_COMMAND_SIZE = 401,  // 400 characters
  POPUP_MAX_CHARACTERS = 1000,  // columns or rows
};

struct window_create_data {
  char name[POPUP_NAME_SIZE] = {};
  char title[POPUP_TITLE_SIZE] = {};
  int columns = 0;
  int rows = 0;
  char command[POPUP_COMMAND_SIZE] = {};
  bool noscroll = false;
  bool nowrap = false;
  bool menuonly = false;
};

// Null when the data is complete, else the log message naming the missing
// line ("..., no name.\n" to "..., no command.\n") or saying that the name
// line is empty; out is then partly filled. A window is found by its name
// and listed under it in the menu, so a nameless one cannot be made.
const char* parse_window_create(const char* data, window_create_data* out);
