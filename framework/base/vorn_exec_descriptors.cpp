/*
 * Marks every descriptor from 3 upward close-on-exec, with one close_range call or, when that call
 * fails, a pair of fcntl calls for each descriptor.
 */
#include "vorn_exec_descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

void vorn_close_descriptors_on_exec()
{
  if (close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) == 0)
    return;
  // Kernels before 5.11: mark them one by one.
  struct rlimit limit;
  // Descriptors at or above the soft RLIMIT_NOFILE limit are not scanned. When getrlimit fails or
  // sets no limit, 65536 bounds the loop.
  int highest = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                    ? static_cast<int>(limit.rlim_cur)
                    : 65536;
  for (int fd = 3; fd < highest; ++fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC))
      fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}
