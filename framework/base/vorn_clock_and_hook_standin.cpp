// STAND-IN (weak definitions) for the wall clock and the read-error hook,
// so that this library links before the real ones are merged. To be deleted
// then.
#include "vorn_clock_and_hook_standin.h"

#include <sys/time.h>

__attribute__((weak)) int64_t vorn_gettimeofday_useconds()
{
  struct timeval now;
  if (gettimeofday(&now, nullptr) != 0)
    return 0;
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

__attribute__((weak)) void read_error_hook() {}
