#include "vorn_signal_safe_logfile.h"

#include "vorn_log.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

enum { NESTING_LIMIT = 25 };

// How many writes of any logfile this thread is inside, by generation slot. A
// close that runs on a thread which is itself inside a write (a signal
// handler that interrupted it, or the failure report of that write) must not
// wait for that write.
thread_local int writes_on_this_thread[2] = {0, 0};

size_t text_length(const char* text)
{
  size_t n = 0;
  while (text[n])
    ++n;
  return n;
}

// Waits for writes on other threads that already hold the old descriptor.
// Bounded: a write blocked on a full pipe must not hang the process at exit.
void wait_for_other_writers(const std::atomic<int>& in_flight, int own)
{
  for (int tries = 0; tries < 2000 && in_flight.load() > own; ++tries) {
    struct timespec pause = {0, 500000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

void vorn_signal_safe_logfile::replace_descriptor(int new_fd)
{
  int old = fd.exchange(new_fd);
  // Writes that start from now on count in the other slot and see new_fd.
  const unsigned slot = generation.fetch_add(1) & 1;
  if (old >= 0) {
    wait_for_other_writers(writers_in_flight[slot], writes_on_this_thread[slot]);
    ::close(old);
  }
}

void vorn_signal_safe_logfile::close() { replace_descriptor(-1); }

int vorn_signal_safe_logfile::open_append(const char* path)
{
  close();
  // No-follow: a symlink planted at the log's name must not redirect our
  // writes. Close-on-exec: launched programs must not inherit the log.
  int opened = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  replace_descriptor(opened);
  return opened >= 0 ? 1 : 0;
}

int vorn_signal_safe_logfile::use_stdout()
{
  close();
  int duplicate = ::fcntl(1, F_DUPFD_CLOEXEC, 0);
  replace_descriptor(duplicate);
  return duplicate >= 0 ? 1 : 0;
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
  ssize_t result = ::write(fd.load(), text, length);
  --writes_on_this_thread[slot];
  --writers_in_flight[slot];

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
