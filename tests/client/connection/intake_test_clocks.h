#pragma once
// Clocks that tests give an intake budget in place of the monotonic one, so
// that where a pass ends depends on the data and not on how fast the
// machine is. Test thread only.

#include "intake_budget.h"

#include <cstdint>

// Microseconds as the test sets them: time stands still until it moves it.
inline int64_t test_clock_now = 0;
inline int64_t test_clock() { return test_clock_now; }

// Each reading a whole pass's time after the one before: every pass ends
// at its first check, after one text run or one tag.
inline int64_t stepping_pass_clock() { return test_clock_now += INTAKE_MICROSECONDS_PER_PASS; }

// A budget on a test clock for the guard's life, then on the monotonic
// clock again: the client's one connection, and its budget, outlive the
// window a test makes.
class intake_clock_for_test {
public:
  intake_clock_for_test(intake_budget& budget, intake_budget::clock_fn clock) : budget_(budget)
  {
    budget_.use_clock(clock);
  }
  ~intake_clock_for_test() { budget_.use_clock(nullptr); }
  intake_clock_for_test(const intake_clock_for_test&) = delete;
  intake_clock_for_test& operator=(const intake_clock_for_test&) = delete;

private:
  intake_budget& budget_;
};
