// Stand-in definitions; see vorn_pending_foundation.h.
#include "vorn_pending_foundation.h"

#include <sys/time.h>

int vorn_in_system_call = 0;

int64_t vorn_gettimeofday_seconds()
{
  struct timeval now;
  gettimeofday(&now, nullptr);
  return now.tv_sec;
}

int64_t vorn_gettimeofday_useconds()
{
  struct timeval now;
  gettimeofday(&now, nullptr);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}
