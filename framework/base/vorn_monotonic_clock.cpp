/*
 * Both units come from one CLOCK_MONOTONIC reading in microseconds, truncated downward.
 */
#include "vorn_monotonic_clock.h"

#include <time.h>

int64_t vorn_monotonic_us()
{
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int64_t vorn_monotonic_ms() { return vorn_monotonic_us() / 1000; }
