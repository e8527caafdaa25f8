/* Loaded into a program under test (LD_PRELOAD): from its second reading on
 * the time of day is a day earlier than it was at the first, as when the
 * clock is set back while the program runs. The clocks that measure waits
 * are left alone. */
#define _GNU_SOURCE
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static int readings;

int clock_gettime(clockid_t clock, struct timespec* now)
{
  const int result = (int)syscall(SYS_clock_gettime, clock, now);
  if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE) &&
      __atomic_fetch_add(&readings, 1, __ATOMIC_RELAXED) > 0)
    now->tv_sec -= 24 * 60 * 60;
  return result;
}

time_t time(time_t* out)
{
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (out)
    *out = now.tv_sec;
  return now.tv_sec;
}
