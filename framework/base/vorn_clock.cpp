/*
 * Reads the wall clock with gettimeofday; when the call fails it logs a bad-call line and returns
 * 0.
 */
#include "vorn_clock.h"

#include "vorn_log.h"

#include <sys/time.h>

int64_t vorn_gettimeofday_seconds()
{
  struct timeval now;
  if (gettimeofday(&now, nullptr) != 0) {
    log_string("Error in vorn_gettimeofday_seconds(), syscall failed.", VORN_LOG_BAD_CALL,
               VORN_FAC_GENERAL);
    return 0;
  }
  return now.tv_sec;
}

int64_t vorn_gettimeofday_useconds()
{
  struct timeval now;
  if (gettimeofday(&now, nullptr) != 0) {
    log_string("Error in vorn_gettimeofday_useconds(), syscall failed.", VORN_LOG_BAD_CALL,
               VORN_FAC_GENERAL);
    return 0;
  }
  // Widening tv_sec to 64 bits before the multiply keeps the microsecond count from overflowing
  // where time_t is 32 bits.
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}
