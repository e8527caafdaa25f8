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
//
// A logfile opened with open_bounded keeps under a size: a write that would
// take it past the bound first renames it to its previous name (replacing
// an older previous file) and starts a new one; when the move fails (a
// directory at the previous name) the file is cut to nothing in place, and
// a note at its top says the lines before it are lost. That too uses only
// async-signal-safe calls (fstat, renameat, openat, ftruncate), so it may
// happen inside a signal handler; one writer moves the file while the
// others go on writing to the descriptor they have, and a write that would
// pass the bound while the file is being moved is dropped instead.
//
// A logfile opened with open_capped is a file the client may not have made
// (one a person named): it is only ever appended to, never moved, cut or
// removed, and nothing beside it is touched. What this opening adds is
// capped instead: a write that would take the added bytes past the cap is
// dropped, and so is every later one, and the first dropped write leaves
// one line saying so.

#include "vorn_signal_safe_number_text.h"

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>

enum {
  // Room left below the bound for writers that pass the size check together
  // while one of them moves the file: a few log lines of the largest size.
  VORN_LOGFILE_RACE_MARGIN = 64 * 1024,
};

// The name a bounded logfile's previous file gets: ".old" before the last
// extension ("tavlin_log.txt" gives "tavlin_log.old.txt"), or at the end of
// a name without one. 0 when it does not fit out_size.
int vorn_previous_logfile_name(const char* leaf, char* out, int out_size);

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

  // The bound of an open_bounded file (0: none), the directory it lives in
  // and its own and its previous name there. Changed only with `changing`
  // held.
  std::atomic<int64_t> size_limit{0};
  int directory_fd = -1;
  char leaf[NAME_MAX + 1] = {};
  char previous_leaf[NAME_MAX + 1] = {};
  // Held while the descriptor or the bound changes (open, close, a move to
  // the previous name).
  std::atomic<int> changing{0};
  // The cap of an open_capped file (0: none), the bytes its writes have
  // added or tried to add since it was opened, and whether the line saying
  // that later lines are dropped has been written.
  std::atomic<int64_t> append_cap{0};
  std::atomic<int64_t> appended{0};
  std::atomic<int> cap_noted{0};

  void close();
  // 1 when a regular file is at path (made when missing); 0 for a link,
  // a FIFO, a directory or anything else there, which is left alone.
  int open_append(const char* path);
  // open_append, and the file keeps under limit bytes from now on.
  int open_bounded(const char* path, int64_t limit);
  // open_append, and at most cap bytes are added to the file from now on.
  int open_capped(const char* path, int64_t cap);
  int use_stdout();
  int write(const char* text);
  int write_int(int value);
  int write_hex(uint64_t value);

private:
  friend class vorn_logfile_change_guard;
  void replace_descriptor(int new_fd);
  int open_locked(const char* path);
  void drop_bound();
  // 0 when the text must be dropped to keep the bound.
  int make_room(std::size_t length);
  // 0 when the text must be dropped to keep the cap.
  int within_cap(std::size_t length);
  void move_to_previous();
  // The note at the top of a file that starts over: moved to the previous
  // name, or not (and so cut).
  void write_move_note(int to, int64_t limit, bool moved);
  unsigned enter_write();
  void leave_write(unsigned slot);
};
