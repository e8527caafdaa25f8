#include "vorn_monotonic_clock.h"
#include "vorn_whole_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A clock the test drives: each sleep advances it by a share of the time
// asked for (a signal cutting sleeps short), and once, after the first
// sleep, it may jump by `jump` (someone setting the time of day).
struct scripted_clock {
  int64_t now = 1000000;
  int64_t jump = 0;
  int percent_slept = 100;
  std::vector<int> requests;
};
scripted_clock* current = nullptr;

int64_t scripted_now() { return current->now; }
void scripted_sleep(int ms)
{
  current->requests.push_back(ms);
  current->now += std::max<int64_t>(1, static_cast<int64_t>(ms) * current->percent_slept / 100);
  if (current->requests.size() == 1)
    current->now += current->jump;
}

TEST(whole_wait, every_sleep_is_positive_and_bounded_and_the_whole_interval_passes)
{
  const int64_t day = 24LL * 3600 * 1000;
  struct row {
    const char* name;
    int64_t jump;
    int percent_slept;
  };
  const row rows[] = {
      {"undisturbed", 0, 100},
      {"sleeps cut short by signals", 0, 30},
      {"clock stepped back 30 days", -30 * day, 100},
      {"clock stepped back 30 days, sleeps cut short", -30 * day, 30},
  };
  const int wait_ms = 600000;  // the updater's ten-minute retry
  for (const row& r : rows) {
    scripted_clock clock;
    clock.jump = r.jump;
    clock.percent_slept = r.percent_slept;
    current = &clock;
    vorn_wait_whole_ms(wait_ms, {scripted_now, scripted_sleep});
    current = nullptr;
    int64_t slept = 0;
    for (int ms : clock.requests) {
      EXPECT_GT(ms, 0) << r.name;
      EXPECT_LE(ms, wait_ms) << r.name;
      slept += std::max<int64_t>(1, static_cast<int64_t>(ms) * r.percent_slept / 100);
    }
    EXPECT_GE(slept, wait_ms) << r.name;
    // Never more than one sleep's worth beyond the interval.
    EXPECT_LE(slept, 2 * wait_ms) << r.name;
    EXPECT_LT(clock.requests.size(), 100u) << r.name;
  }
}

TEST(whole_wait, the_system_clock_waits_on_the_monotonic_clock)
{
  const int64_t before = vorn_monotonic_ms();
  vorn_wait_whole_ms(20);
  EXPECT_GE(vorn_monotonic_ms() - before, 20);
  EXPECT_EQ(&vorn_monotonic_ms, vorn_system_wait_clock().now_ms);
}

}  // namespace
