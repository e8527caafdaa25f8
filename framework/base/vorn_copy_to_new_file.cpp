#include "vorn_copy_to_new_file.h"

#include "vorn_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Writes all of what from holds to to; false with errno set.
bool copy_bytes(int from, int to)
{
  char buffer[16384];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    if (got == 0)
      return true;
    for (ssize_t done = 0; done < got;) {
      const ssize_t written = write(to, buffer + done, static_cast<size_t>(got - done));
      if (written < 0 && errno == EINTR)
        continue;
      if (written <= 0) {
        if (written == 0)
          errno = EIO;
        return false;
      }
      done += written;
    }
  }
}

// The new name itself must last a crash too: the folder that holds it is
// flushed as well. A file system that cannot flush a folder says EINVAL,
// and has written the name with the file.
bool flush_folder_of(const char* path)
{
  const std::string whole(path);
  const size_t slash = whole.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : whole.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool flushed = fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  close(fd);
  errno = error;
  return flushed;
}

}  // namespace

bool vorn_copy_to_new_file(const char* from, const char* to)
{
  const int source = vorn_open_regular_file_at(AT_FDCWD, from, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (source < 0)
    return false;
  const int copy = vorn_open_regular_file_at(AT_FDCWD, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (copy < 0) {
    const int error = errno;
    close(source);
    errno = error;
    return false;
  }
  bool copied = copy_bytes(source, copy) && fsync(copy) == 0;
  int error = errno;
  if (close(copy) != 0 && copied) {
    copied = false;
    error = errno;
  }
  close(source);
  if (copied && !flush_folder_of(to)) {
    copied = false;
    error = errno;
  }
  if (!copied)
    unlink(to);
  errno = error;
  return copied;
}
