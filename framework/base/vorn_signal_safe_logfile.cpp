#include "vorn_signal_safe_logfile.h"

#include "vorn_file_system.h"
#include "vorn_log.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

enum { NESTING_LIMIT = 25 };

// How many writes of any logfile this thread is inside, by generation slot. A
// close that runs on a thread which is itself inside a write (a signal
// handler that interrupted it, or the failure report of that write) must not
// wait for that write.
thread_local int writes_on_this_thread[2] = {0, 0};

// The logfile whose `changing` flag this thread holds, if any: a signal
// handler that interrupts the holder must neither wait for it nor take it.
thread_local const vorn_signal_safe_logfile* changing_here = nullptr;

void pause_briefly()
{
  struct timespec pause = {0, 500000};
  nanosleep(&pause, nullptr);
}

// Where a bounded file starts moving to its previous name.
int64_t move_point(int64_t limit)
{
  const int64_t most = VORN_LOGFILE_RACE_MARGIN;
  const int64_t margin = most < limit / 4 ? most : limit / 4;
  return limit - margin;
}

void append_text(char* buffer, size_t size, size_t* used, const char* text)
{
  while (*text && *used + 1 < size)
    buffer[(*used)++] = *text++;
  buffer[*used] = 0;
}

// "Logfile reached its bound of N", the start of both notes a bound brings;
// a bound past what an int holds is told as the largest int.
void start_bound_note(char* note, size_t size, size_t* used, int64_t bound)
{
  char number[VORN_NUMBER_TEXT_SIZE];
  note[0] = 0;
  signal_safe_int_text(number, bound > INT_MAX ? INT_MAX : static_cast<int>(bound));
  append_text(note, size, used, "Logfile reached its bound of ");
  append_text(note, size, used, number);
}

size_t text_length(const char* text)
{
  size_t n = 0;
  while (text[n])
    ++n;
  return n;
}

// The log's file at name (relative to directory_fd), made when missing.
// No-follow: a symlink planted at the log's name must not redirect our
// writes. Close-on-exec: launched programs must not inherit the log. A
// regular file alone: the open must not wait on a FIFO at the name, and one
// that another process holds open without reading would block the writer
// once its pipe is full. Only system calls: a move may run in a signal
// handler.
int open_log_file(int directory_fd, const char* name)
{
  return vorn_open_regular_file_at(directory_fd, name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
                                   0644);
}

// Waits for writes on other threads that already hold the old descriptor.
// Bounded: a write blocked on a full pipe must not hang the process at exit.
void wait_for_other_writers(const std::atomic<int>& in_flight, int own)
{
  for (int tries = 0; tries < 2000 && in_flight.load() > own; ++tries) {
    pause_briefly();
  }
}

}  // namespace

// Holds a logfile's `changing` flag for a scope. Open and close wait for a
// move to the previous name to end (bounded, like the wait for writers);
// the thread that holds the flag passes through.
class vorn_logfile_change_guard {
public:
  explicit vorn_logfile_change_guard(vorn_signal_safe_logfile& file) : file_(file)
  {
    if (changing_here == &file_)
      return;
    for (int tries = 0; tries < 2000; ++tries) {
      if (file_.changing.exchange(1) == 0) {
        owned_ = true;
        changing_here = &file_;
        return;
      }
      pause_briefly();
    }
  }
  // The flag when it is free at once; false otherwise.
  static bool try_take(vorn_signal_safe_logfile& file)
  {
    if (changing_here == &file || file.changing.exchange(1) != 0)
      return false;
    changing_here = &file;
    return true;
  }
  static void release(vorn_signal_safe_logfile& file)
  {
    changing_here = nullptr;
    file.changing.store(0);
  }
  ~vorn_logfile_change_guard()
  {
    if (owned_)
      release(file_);
  }
  vorn_logfile_change_guard(const vorn_logfile_change_guard&) = delete;
  vorn_logfile_change_guard& operator=(const vorn_logfile_change_guard&) = delete;

private:
  vorn_signal_safe_logfile& file_;
  bool owned_ = false;
};

int vorn_previous_logfile_name(const char* leaf, char* out, int out_size)
{
  const size_t length = strlen(leaf);
  const char* dot = strrchr(leaf, '.');
  // A leading dot starts a hidden name, not an extension.
  const size_t stem = dot && dot != leaf ? static_cast<size_t>(dot - leaf) : length;
  if (out_size < 0 || length + 4 + 1 > static_cast<size_t>(out_size))
    return 0;
  memcpy(out, leaf, stem);
  memcpy(out + stem, ".old", 4);
  memcpy(out + stem + 4, leaf + stem, length - stem + 1);
  return 1;
}

void vorn_signal_safe_logfile::replace_descriptor(int new_fd)
{
  int old = fd.exchange(new_fd);
  // Writes that start from now on count in the other slot and see new_fd.
  const unsigned slot = generation.fetch_add(1) & 1;
  // The slot is drained even when there was no descriptor to close: a write
  // counted there may already have read new_fd from an earlier change, and
  // the next change's close waits only on the other slot.
  wait_for_other_writers(writers_in_flight[slot], writes_on_this_thread[slot]);
  if (old >= 0)
    ::close(old);
}

void vorn_signal_safe_logfile::drop_bound()
{
  append_cap = 0;
  appended = 0;
  cap_noted = 0;
  size_limit = 0;
  if (directory_fd >= 0)
    ::close(directory_fd);
  directory_fd = -1;
  leaf[0] = 0;
  previous_leaf[0] = 0;
}

void vorn_signal_safe_logfile::close()
{
  vorn_logfile_change_guard guard(*this);
  drop_bound();
  replace_descriptor(-1);
}

int vorn_signal_safe_logfile::open_locked(const char* path)
{
  replace_descriptor(-1);
  const int opened = open_log_file(AT_FDCWD, path);
  replace_descriptor(opened);
  return opened >= 0 ? 1 : 0;
}

int vorn_signal_safe_logfile::open_append(const char* path)
{
  vorn_logfile_change_guard guard(*this);
  drop_bound();
  return open_locked(path);
}

int vorn_signal_safe_logfile::open_bounded(const char* path, int64_t limit)
{
  vorn_logfile_change_guard guard(*this);
  drop_bound();
  if (!open_locked(path))
    return 0;
  // The file is moved within its own directory, held open here, so a later
  // change of the working directory cannot send the move elsewhere.
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  if (slash == path) {
    directory_fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  } else if (slash) {
    char directory[PATH_MAX];
    const size_t length = static_cast<size_t>(slash - path);
    if (length < sizeof directory) {
      memcpy(directory, path, length);
      directory[length] = 0;
      directory_fd = ::open(directory, O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
  } else {
    directory_fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (strlen(name) < sizeof leaf) {
    memcpy(leaf, name, strlen(name) + 1);
    if (!vorn_previous_logfile_name(leaf, previous_leaf, sizeof previous_leaf))
      previous_leaf[0] = 0;
  }
  size_limit = limit > 0 ? limit : 0;
  return 1;
}

int vorn_signal_safe_logfile::open_capped(const char* path, int64_t cap)
{
  vorn_logfile_change_guard guard(*this);
  drop_bound();
  if (!open_locked(path))
    return 0;
  append_cap = cap > 0 ? cap : 0;
  return 1;
}

int vorn_signal_safe_logfile::use_stdout()
{
  vorn_logfile_change_guard guard(*this);
  drop_bound();
  replace_descriptor(-1);
  int duplicate = ::fcntl(1, F_DUPFD_CLOEXEC, 0);
  replace_descriptor(duplicate);
  return duplicate >= 0 ? 1 : 0;
}

unsigned vorn_signal_safe_logfile::enter_write()
{
  // Register in the current generation's slot; when a close moved the
  // generation on meanwhile, register again in the new one, so a write is
  // counted where the close that could pull its descriptor waits.
  unsigned slot;
  for (;;) {
    const unsigned seen = generation.load();
    slot = seen & 1;
    ++writers_in_flight[slot];
    if (generation.load() == seen)
      break;
    --writers_in_flight[slot];
  }
  ++writes_on_this_thread[slot];
  return slot;
}

void vorn_signal_safe_logfile::leave_write(unsigned slot)
{
  --writes_on_this_thread[slot];
  --writers_in_flight[slot];
}

int vorn_signal_safe_logfile::make_room(size_t length)
{
  const int64_t limit = size_limit.load();
  if (limit <= 0)
    return 1;
  struct stat st;
  const unsigned slot = enter_write();
  const int current = fd.load();
  const bool known = current >= 0 && fstat(current, &st) == 0;
  leave_write(slot);
  if (!known)
    return 1;
  const int64_t after = static_cast<int64_t>(st.st_size) + static_cast<int64_t>(length);
  if (after <= move_point(limit))
    return 1;
  if (vorn_logfile_change_guard::try_take(*this)) {
    move_to_previous();
    vorn_logfile_change_guard::release(*this);
    return 1;
  }
  // Another writer is moving the file (or this thread was interrupted doing
  // so): write on into the first half of the margin, leaving the second to
  // writers that passed their checks at the same moment.
  return after <= move_point(limit) + (limit - move_point(limit)) / 2 ? 1 : 0;
}

int vorn_signal_safe_logfile::within_cap(size_t length)
{
  const int64_t cap = append_cap.load();
  if (cap <= 0)
    return 1;
  // Counted before the write, so writers on several threads together never
  // pass the cap; once one has been refused every later one is too, since
  // the count only grows.
  const int64_t before = appended.fetch_add(static_cast<int64_t>(length));
  if (before + static_cast<int64_t>(length) <= cap)
    return 1;
  if (cap_noted.exchange(1) == 0) {
    char note[160];
    size_t used = 0;
    start_bound_note(note, sizeof note, &used, cap);
    append_text(note, sizeof note, &used, " bytes written; the lines after this one are dropped.\n");
    const unsigned slot = enter_write();
    if (::write(fd.load(), note, used) < 0)
      write_failed = 1;
    leave_write(slot);
  }
  return 0;
}

void vorn_signal_safe_logfile::write_move_note(int to, int64_t limit, bool moved)
{
  // Said once per move, at the top of the new file; where the old lines
  // went, or that they are gone.
  char note[NAME_MAX + 160];
  size_t used = 0;
  start_bound_note(note, sizeof note, &used, limit);
  if (moved) {
    append_text(note, sizeof note, &used, " bytes; the lines before these are in '");
    append_text(note, sizeof note, &used, previous_leaf);
    append_text(note, sizeof note, &used, "'.\n");
  } else if (previous_leaf[0]) {
    append_text(note, sizeof note, &used, " bytes; the lines before these are lost: they could not be moved to '");
    append_text(note, sizeof note, &used, previous_leaf);
    append_text(note, sizeof note, &used, "'.\n");
  } else {
    append_text(note, sizeof note, &used, " bytes; the lines before these are lost: they could not be moved aside.\n");
  }
  if (::write(to, note, used) < 0)
    write_failed = 1;
}

void vorn_signal_safe_logfile::move_to_previous()
{
  const int64_t limit = size_limit.load();
  const int current = fd.load();
  struct stat st;
  // Another writer may have moved it between our look and taking the flag.
  if (limit <= 0 || current < 0 || fstat(current, &st) != 0 || st.st_size <= move_point(limit) / 2)
    return;
  if (directory_fd < 0 || !previous_leaf[0] || renameat(directory_fd, leaf, directory_fd, previous_leaf) != 0) {
    // Nowhere to move it (a directory at the previous name, say): the file
    // starts over in place rather than grow, and says what was lost.
    if (ftruncate(current, 0) != 0)
      write_failed = 1;
    else
      write_move_note(current, limit, false);
    return;
  }
  const int fresh = open_log_file(directory_fd, leaf);
  if (fresh >= 0)
    write_move_note(fresh, limit, true);
  replace_descriptor(fresh);
}

int vorn_signal_safe_logfile::write(const char* text)
{
  int depth = ++nesting;
  if (depth == NESTING_LIMIT)
    log_string("Error in vorn_signal_safe_logfile::write(), recursion limiter triggered.",
               VORN_LOG_ERROR, VORN_FAC_SIGNAL_LOG);
  if (depth > NESTING_LIMIT) {
    --nesting;
    return 0;
  }
  if (!text)
    text = "(null)";
  size_t length = text_length(text);
  if (!make_room(length) || !within_cap(length)) {
    --nesting;
    return 0;
  }

  const unsigned slot = enter_write();
  ssize_t result = ::write(fd.load(), text, length);
  leave_write(slot);

  if (result < 0) {
    // Only the first failure of a run is reported; the report comes back
    // here and fails quietly because the flag is already set.
    if (write_failed.exchange(1) == 0)
      log_string("Error in vorn_signal_safe_logfile::write(), write failed.", VORN_LOG_ERROR,
                 VORN_FAC_SIGNAL_LOG);
    --nesting;
    return 0;
  }
  write_failed = 0;
  --nesting;
  return 1;
}

int vorn_signal_safe_logfile::write_int(int value)
{
  char buf[VORN_NUMBER_TEXT_SIZE];
  signal_safe_int_text(buf, value);
  return write(buf);
}

int vorn_signal_safe_logfile::write_hex(uint64_t value)
{
  char buf[VORN_NUMBER_TEXT_SIZE];
  signal_safe_hex_text(buf, value);
  return write(buf);
}
