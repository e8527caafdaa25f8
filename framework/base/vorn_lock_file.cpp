#include "vorn_lock_file.h"

#include "vorn_file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int process_lock_fd = -1;
int process_lock_held = 0;

}  // namespace

int vorn_lock_file_open(const char* path)
{
  if (!path)
    return -1;
  // No link is followed: one planted at the lock's name would make the lock
  // create or lock a file wherever it points. Only a regular file is a lock,
  // and the open must not wait on a FIFO put there.
  int fd = vorn_open_regular_file_at(AT_FDCWD, path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return -1;
  // From offset 0 to the end and beyond: the whole file, whatever it grows to.
  if (lockf(fd, F_TLOCK, 0) != 0) {
    const int held = errno;
    close(fd);
    errno = held;
    return -1;
  }
  return fd;
}

int vorn_lock_file_release(int fd)
{
  if (fd < 0)
    return 0;
  int unlocked = lockf(fd, F_ULOCK, 0) == 0 ? 1 : 0;
  close(fd);
  return unlocked;
}

int vorn_take_process_lock(const char* path)
{
  int fd = vorn_lock_file_open(path);
  if (fd < 0) {
    process_lock_held = 0;
    return 0;
  }
  process_lock_fd = fd;
  process_lock_held = 1;
  return 1;
}

int vorn_release_process_lock()
{
  if (!process_lock_held)
    return 0;
  process_lock_held = 0;
  int result = vorn_lock_file_release(process_lock_fd);
  process_lock_fd = -1;
  return result;
}
