#include "vorn_main_logfile.h"
#include "vorn_server_clock.h"

#include <execinfo.h>

namespace {
enum { max_backtrace_frames = 256 };
}

void prepare_stack_backtrace()
{
  // The first backtrace() loads the unwinder, which allocates; doing it once
  // outside any signal handler keeps the crash dump free of allocation.
  void* frames[2];
  backtrace(frames, 2);
}

void dump_stack_backtrace()
{
  main_logfile_write("\nLast Time: ");
  main_logfile_write(get_last_time_text());
  main_logfile_write("\n");
  void* frames[max_backtrace_frames];
  int count = backtrace(frames, max_backtrace_frames);
  if (count <= 0) {
    main_logfile_write("Stack backtrace failed.\n");
    return;
  }
  main_logfile_write("Stack backtrace:\n");
  for (int i = 0; i < count && frames[i]; ++i) {
    main_logfile_write("Frame: ");
    main_logfile_write_pointer(frames[i]);
    main_logfile_write("\n");
  }
}
