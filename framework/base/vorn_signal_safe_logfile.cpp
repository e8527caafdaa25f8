#include "vorn_signal_safe_logfile.h"

#include "vorn_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

void vorn_signal_safe_logfile::close()
{
  if (fd >= 0)
    ::close(fd);
  fd = -1;
}

int vorn_signal_safe_logfile::open_append(const char* path)
{
  close();
  fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  return fd >= 0 ? 1 : 0;
}

int vorn_signal_safe_logfile::use_stdout()
{
  close();
  fd = ::fcntl(1, F_DUPFD_CLOEXEC, 0);
  return fd >= 0 ? 1 : 0;
}

int vorn_signal_safe_logfile::write(const char* text)
{
  ++nesting;
  if (nesting == 25)
    log_string("Error in vorn_signal_safe_logfile::write(), recursion limiter triggered.",
               VORN_LOG_ERROR, VORN_FAC_SIGNAL_LOG);
  if (nesting > 25) {
    --nesting;
    return 0;
  }
  if (!text)
    text = "(null)";
  ssize_t result = ::write(fd, text, strlen(text));
  if (result < 0) {
    if (!write_failed) {
      write_failed = 1;
      log_string("Error in vorn_signal_safe_logfile::write(), write failed.", VORN_LOG_ERROR,
                 VORN_FAC_SIGNAL_LOG);
    }
    --nesting;
    return 0;
  }
  write_failed = 0;
  --nesting;
  return 1;
}

int vorn_signal_safe_logfile::write_int(int value)
{
  char buf[24];
  int pos = 0;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0)
    buf[pos++] = '-';
  while (n)
    buf[pos++] = digits[--n];
  buf[pos] = 0;
  return write(buf);
}

int vorn_signal_safe_logfile::write_hex(uint64_t value)
{
  char buf[24] = {'0', 'x'};
  int pos = 2;
  bool started = false;
  for (int shift = 60; shift >= 0; shift -= 4) {
    int nibble = static_cast<int>((value >> shift) & 15);
    if (!nibble && !started && shift)
      continue;
    started = true;
    buf[pos++] = static_cast<char>(nibble < 10 ? '0' + nibble : 'a' + nibble - 10);
  }
  buf[pos] = 0;
  return write(buf);
}
