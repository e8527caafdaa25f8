/*
 * Routes the server main's log output to a signal-safe logfile once one is open, and to standard
 * output before that. The write functions fall back to raw write() on descriptor 1, and the line
 * functions add a timestamp and fall back to printf. main_logfile_open creates the logfile object
 * on first use and falls back to standard output when the path is missing or cannot be opened;
 * vorn_server_main_use_open_logfile swaps in an adopted one.
 */
#include "vorn_main_logfile.h"

#include "vorn_fixed_string.h"
#include "vorn_server_clock.h"
#include "vorn_signal_safe_logfile.h"
#include "vorn_signal_safe_number_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

vorn_signal_safe_logfile* main_logfile = nullptr;
// Set when the logfile fell back to standard output, so vorn_server_main_open_logfile can tell a
// real file from the fallback.
int uses_stdout = 0;

bool logfile_open() { return main_logfile && main_logfile->fd >= 0; }

// Plain write() to standard output, the fallback of the signal-safe writers:
// stdio is not safe inside a signal handler.
void write_stdout(const char* text)
{
  size_t left = strlen(text);
  while (left > 0) {
    // write() may take only part of the text or be interrupted, so it loops until done; other
    // errors drop the rest silently.
    ssize_t done = ::write(1, text, left);
    if (done < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    text += done;
    left -= static_cast<size_t>(done);
  }
}

void print_stdout(const char* text)
{
  fputs(text, stdout);
  fflush(stdout);
}

}  // namespace

void main_logfile_write(const char* text)
{
  if (!text)
    text = "(null)";
  if (logfile_open())
    main_logfile->write(text);
  else
    write_stdout(text);
}

void main_logfile_write_int(int value)
{
  if (logfile_open()) {
    main_logfile->write_int(value);
    return;
  }
  char text[VORN_NUMBER_TEXT_SIZE];
  signal_safe_int_text(text, value);
  write_stdout(text);
}

void main_logfile_write_pointer(const void* pointer)
{
  uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
  if (logfile_open()) {
    main_logfile->write_hex(value);
    return;
  }
  char text[VORN_NUMBER_TEXT_SIZE];
  signal_safe_hex_text(text, value);
  write_stdout(text);
}

void main_logfile_line(const char* text)
{
  if (!text)
    text = "(null)";
  char stamp[VORN_TIMESTAMP_SIZE];
  format_timestamp(stamp);
  if (!logfile_open()) {
    // printf is used here, so this branch is not for signal handlers.
    printf("(warning, main logfile not yet opened) %s: %s\n", stamp, text);
    fflush(stdout);
    return;
  }
  vorn_fixed_string line(stamp);
  line.append(": ");
  line.append(text);
  line.append("\n");
  main_logfile->write(line.text);
}

void main_logfile_line2(const char* prefix, const char* text)
{
  if (!text)
    text = "(null)";
  if (!logfile_open()) {
    // Without an open logfile the prefix is dropped, and the warning line carries only the text.
    main_logfile_line(text);
    return;
  }
  char stamp[VORN_TIMESTAMP_SIZE];
  format_timestamp(stamp);
  vorn_fixed_string line(stamp);
  line.append(": ");
  line.append(prefix);
  line.append(" ");
  line.append(text);
  line.append("\n");
  main_logfile->write(line.text);
}

int main_logfile_is_open() { return logfile_open() ? 1 : 0; }
int main_logfile_uses_stdout() { return uses_stdout; }

void main_logfile_open(const char* path)
{
  if (!main_logfile)
    main_logfile = new vorn_signal_safe_logfile;
  // An already open logfile is kept, and the path is then ignored.
  if (logfile_open())
    return;
  uses_stdout = 0;
  if (!path) {
    print_stdout("\n");
    print_stdout("No filename given, assuming use of standard out.\n");
    uses_stdout = 1;
    main_logfile->use_stdout();
  } else if (!main_logfile->open_append(path)) {
    print_stdout("\n");
    printf("Unable to open main logfile '%s', attempting to use standard out.\n", path);
    fflush(stdout);
    uses_stdout = 1;
    main_logfile->use_stdout();
  }
  // If standard output could not be taken either, only this notice is printed, and the writes
  // below take the raw fallback path.
  if (!logfile_open()) {
    print_stdout("\n");
    print_stdout("Unable to use standard out.  Attempting to use unsafe printf().\n");
  }
  main_logfile_write("\n");
  main_logfile_write("Vorn server main logfile opened on ");
  main_logfile_write(get_boot_time_text());
  main_logfile_write("\n");
}

int vorn_server_main_open_logfile(const char* path, int abort_on_failure)
{
  if (path) {
    main_logfile_open(path);
    // Success only when a real file opened; a fallback to standard output counts as failure here.
    if (logfile_open() && !uses_stdout)
      return 1;
    printf("Unable to open main logfile '%s'.\n", path);
    if (!abort_on_failure) {
      printf("Main logfile falling back to stdout/printf.\n");
      fflush(stdout);
      return main_logfile_is_open();
    }
    printf("abort_on_failure flag is set, exiting.\n");
    exit(0);
  }
  if (abort_on_failure) {
    printf("\n");
    printf("No main logfile filename given and abort_on_failure flag is set.  Aborting.\n");
    exit(0);
  }
  main_logfile_open(nullptr);
  if (!logfile_open()) {
    printf("\n");
    printf("Unable to open main logfile to stdout (?!)  Aborting.\n");
    exit(0);
  }
  return 1;
}

void vorn_server_main_use_open_logfile(vorn_signal_safe_logfile* logfile)
{
  if (!logfile) {
    main_logfile_write("Error in vorn_server_main_use_open_logfile(), null pointer.\n");
    return;
  }
  // Adopting the current logfile again would delete it below, so it returns first.
  if (logfile == main_logfile)
    return;
  if (logfile_open())
    main_logfile_write("Error in vorn_server_main_use_open_logfile(), file already open.\n");
  // The previous logfile is closed and freed even when it was open; the error above is only
  // logged.
  if (main_logfile) {
    main_logfile->close();
    delete main_logfile;
  }
  main_logfile = logfile;
  uses_stdout = 0;
}

void main_logfile_forget()
{
  if (main_logfile) {
    main_logfile->close();
    delete main_logfile;
  }
  main_logfile = nullptr;
  uses_stdout = 0;
}
