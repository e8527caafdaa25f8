#include "vorn_monotonic_clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include <cstdint>

namespace {

// Each of the clock's readings with how many of its units make a second.
struct clock_unit {
  const char* name;
  int64_t (*read)();
  int64_t per_second;
};
const clock_unit units[] = {
    {"milliseconds", vorn_monotonic_ms, 1000},
    {"microseconds", vorn_monotonic_us, 1000000},
};

int64_t reference_monotonic(int64_t per_second)
{
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * per_second + now.tv_nsec / (1000000000 / per_second);
}

// Each reading lies between two readings of the system's monotonic clock
// taken around it, in the same unit. The time of day (some 1.7e12 ms since
// 1970) lies far outside them on any machine that has not been up for
// decades, and a reading in another unit misses them too.
TEST(monotonic_clock, reads_the_systems_monotonic_clock_in_each_unit)
{
  for (const clock_unit& unit : units) {
    SCOPED_TRACE(unit.name);
    for (int i = 0; i < 1000; ++i) {
      const int64_t before = reference_monotonic(unit.per_second);
      const int64_t reading = unit.read();
      const int64_t after = reference_monotonic(unit.per_second);
      ASSERT_LE(before, reading) << i;
      ASSERT_LE(reading, after) << i;
    }
  }
}

}  // namespace
