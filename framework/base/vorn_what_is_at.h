#pragma once
// What is at a path, looked at without following a link there: the one
// place that tells the kinds apart for the lines that say why a file or
// folder of the user's was not used (the debug log, the character files'
// folder, the sound folders). No state: any thread.

enum vorn_path_kind {
  VORN_PATH_NOTHING,  // nothing at the name
  VORN_PATH_UNKNOWN,  // the name cannot be looked at (no permission on the way, say)
  VORN_PATH_REGULAR_FILE,
  VORN_PATH_DIRECTORY,
  VORN_PATH_LINK,
  VORN_PATH_FIFO,
  VORN_PATH_SOCKET,
  VORN_PATH_DEVICE,
};

struct vorn_what_is_at {
  vorn_path_kind kind;
  // The kind in words for a log line: "a link", "a directory", "a FIFO",
  // "nothing", ...
  const char* words;
};

// A null path is VORN_PATH_NOTHING.
vorn_what_is_at vorn_look_at_path(const char* path);
