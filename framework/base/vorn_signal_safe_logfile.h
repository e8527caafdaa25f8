#pragma once
// A logfile written with nothing but open/dup/close/write, so that signal
// handlers may use it.

#include <cstdint>

struct vorn_signal_safe_logfile {
  int fd = -1;
  int nesting = 0;
  int write_failed = 0;

  void close();
  int open_append(const char* path);
  int use_stdout();
  int write(const char* text);
  int write_int(int value);
  int write_hex(uint64_t value);
};
