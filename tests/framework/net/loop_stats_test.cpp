/*
 * Tests loop timing statistics against a fake server clock, where each gap_ms step records one
 * loop interval. Two readers each return the interval count and fill in minimum, maximum, average
 * and summed overtime in seconds. Emptying one reader's set leaves the other's intact. SetUp
 * starts capturing stall reports and resets the statistics, so each test begins empty.
 */
#include "fake_server_clock.h"
#include "recording_hooks.h"
#include "vorn_loop_stats.h"

#include <gtest/gtest.h>

namespace {

// These fields mirror the readers' out-parameters; count holds their return value.
struct stats {
  int count;
  double minimum, maximum, average, over;
};

stats take_a()
{
  stats s;
  s.count = get_and_reset_loop_stats(&s.minimum, &s.maximum, &s.average, &s.over);
  return s;
}

stats take_b()
{
  stats s;
  s.count = get_and_reset_loop_stats2(&s.minimum, &s.maximum, &s.average, &s.over);
  return s;
}

class loop_stats : public ::testing::Test {
protected:
  loop_stats() : clock(1700000000LL * 1000000) {}
  void SetUp() override
  {
    recording_hooks::start();
    loop_stats_reset();
  }
  void TearDown() override { recording_hooks::stop(); }

  // The order matters: the clock moves first, update_server_time picks up the new time, and then
  // the interval is recorded.
  void gap_ms(int64_t ms)
  {
    clock.advance_ms(ms);
    update_server_time();
    loop_stats_update();
  }

  fake_server_clock clock;
};

TEST_F(loop_stats, ShortGapsAreCountedAndNotReported)
{
  gap_ms(20);
  gap_ms(20);
  EXPECT_TRUE(recording_hooks::stall_reports.empty());
  for (stats s : {take_a(), take_b()}) {
    EXPECT_EQ(2, s.count);
    EXPECT_NEAR(0.02, s.minimum, 1e-9);
    EXPECT_NEAR(0.02, s.maximum, 1e-9);
    EXPECT_NEAR(0.02, s.average, 1e-9);
    EXPECT_EQ(0.0, s.over);
  }
}

TEST_F(loop_stats, StallIsReportedAndItsOvertimeSummed)
{
  // With the default limits, a 1.5 s gap is a stall, and 0.5 s of it counts as overtime.
  gap_ms(1500);
  ASSERT_EQ(1u, recording_hooks::stall_reports.size());
  EXPECT_NEAR(1.5, recording_hooks::stall_reports[0], 1e-9);
  gap_ms(1000);  // exactly the limit: neither a stall nor overtime
  EXPECT_EQ(1u, recording_hooks::stall_reports.size());
  for (stats s : {take_a(), take_b()}) {
    EXPECT_EQ(2, s.count);
    EXPECT_NEAR(0.5, s.over, 1e-9);
    EXPECT_NEAR(1.0, s.minimum, 1e-9);
    EXPECT_NEAR(1.5, s.maximum, 1e-9);
    // The average of the 1.5 s and 1.0 s gaps is (1.5 + 1.0) / 2 = 1.25.
    EXPECT_NEAR(1.25, s.average, 1e-9);
  }
}

TEST_F(loop_stats, ClockSteppingBackIsReportedAsNegativeStall)
{
  // A backward clock step still gives one report, with a negative length.
  gap_ms(-2000);
  ASSERT_EQ(1u, recording_hooks::stall_reports.size());
  EXPECT_NEAR(-2.0, recording_hooks::stall_reports[0], 1e-9);
}

TEST_F(loop_stats, ReadingOneSetEmptiesOnlyThatSet)
{
  gap_ms(30);
  EXPECT_EQ(1, take_a().count);
  stats empty = take_a();
  EXPECT_EQ(0, empty.count);
  EXPECT_EQ(0.0, empty.minimum);
  EXPECT_EQ(0.0, empty.maximum);
  EXPECT_EQ(0.0, empty.average);
  EXPECT_EQ(0.0, empty.over);
  stats b = take_b();
  EXPECT_EQ(1, b.count);
  EXPECT_NEAR(0.03, b.average, 1e-9);
}

TEST_F(loop_stats, LimitsCanBeChanged)
{
  set_loop_stall_limit(0.1);
  set_loop_overtime_limit(0.05);
  // With a stall limit of 0.1 and an overtime limit of 0.05, a 0.2 s gap is reported and adds 0.2
  // - 0.05 = 0.15 of overtime.
  gap_ms(200);
  // The limits are restored before the assertion, so a failing ASSERT cannot leave them changed
  // for later tests.
  set_loop_stall_limit(1.0);
  set_loop_overtime_limit(1.0);
  ASSERT_EQ(1u, recording_hooks::stall_reports.size());
  EXPECT_NEAR(0.15, take_a().over, 1e-9);
}

}  // namespace
