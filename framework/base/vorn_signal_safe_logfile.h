#pragma once
// A logfile written with nothing but open/dup/close/write (and atomics), so
// that signal handlers may use it.
//
// Threads: any thread and any signal handler may call write() at any time.
// open_append(), use_stdout() and close() change the descriptor; their
// callers serialise them (the debug log does so under its state lock). A
// close waits briefly for writes that have already picked up the old
// descriptor, so that a write never lands on a descriptor number that was
// closed and handed out again for something else (such as a socket).
// The object owns the descriptor it holds.

#include "vorn_signal_safe_number_text.h"

#include <atomic>
#include <cstdint>

struct vorn_signal_safe_logfile {
  std::atomic<int> fd{-1};
  // Writes in progress on this object; a failing or interrupted write can
  // re-enter through the log call, and more than 25 deep are refused.
  std::atomic<int> nesting{0};
  std::atomic<int> write_failed{0};
  // Writes between picking up the descriptor and leaving write(), counted
  // in the slot of the descriptor generation they started in. A close moves
  // later writes to the other slot, so the slot it waits for only drains:
  // writers that keep coming never make the close wait longer.
  std::atomic<unsigned> generation{0};
  std::atomic<int> writers_in_flight[2] = {{0}, {0}};

  void close();
  int open_append(const char* path);
  int use_stdout();
  int write(const char* text);
  int write_int(int value);
  int write_hex(uint64_t value);

private:
  void replace_descriptor(int new_fd);
};
