#include "vorn_monotonic_clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include <cstdint>

namespace {

int64_t reference_monotonic_ms()
{
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Each reading lies between two readings of the system's monotonic clock
// taken around it, in milliseconds. The time of day (some 1.7e12 ms since
// 1970) lies far outside them on any machine that has not been up for
// decades, and a reading in another unit misses them too.
TEST(monotonic_clock, reads_the_systems_monotonic_clock_in_milliseconds)
{
  for (int i = 0; i < 1000; ++i) {
    const int64_t before = reference_monotonic_ms();
    const int64_t reading = vorn_monotonic_ms();
    const int64_t after = reference_monotonic_ms();
    ASSERT_LE(before, reading) << i;
    ASSERT_LE(reading, after) << i;
  }
}

}  // namespace
