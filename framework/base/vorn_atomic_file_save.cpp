#include "vorn_atomic_file_save.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

atomic_file_save::atomic_file_save(const std::string& path_) : path(path_)
{
  std::vector<char> name(path.begin(), path.end());
  const char suffix[] = ".tmp.XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);  // with the NUL
  take(mkstemp(name.data()), name.data());
}

atomic_file_save::atomic_file_save(const std::string& path_, int fd, const char* name) : path(path_)
{
  take(fd, name);
}

void atomic_file_save::take(int fd, const char* name)
{
  if (fd < 0) {
    fail(errno);
    return;
  }
  temporary = name;
  descriptor = fd;
  fchmod(fd, 0600);
  const cookie_io_functions_t io = {nullptr, write_to_descriptor, nullptr, close_descriptor};
  file = fopencookie(this, "w", io);
  if (!file) {
    fail(errno);
    close(fd);
    descriptor = -1;
    unlink(temporary.c_str());
    temporary.clear();
  }
}

atomic_file_save::~atomic_file_save()
{
  if (file)
    std::fclose(file);
  if (!temporary.empty())
    unlink(temporary.c_str());
}

void atomic_file_save::fail(int number)
{
  // The first failure is the cause; what fails after it follows from it.
  if (error == 0)
    error = number != 0 ? number : EIO;
}

std::string atomic_file_save::failure_text() const { return error != 0 ? std::strerror(error) : std::string(); }

ssize_t atomic_file_save::write_to_descriptor(void* cookie, const char* data, size_t size)
{
  auto* self = static_cast<atomic_file_save*>(cookie);
  size_t done = 0;
  while (done < size) {
    const ssize_t written = write(self->descriptor, data + done, size - done);
    if (written > 0) {
      self->digester.add(data + done, static_cast<size_t>(written));
      done += static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      self->fail(written < 0 ? errno : EIO);
      break;
    }
  }
  // Fewer bytes than asked for marks the stream failed.
  return static_cast<ssize_t>(done);
}

int atomic_file_save::close_descriptor(void* cookie)
{
  auto* self = static_cast<atomic_file_save*>(cookie);
  const int result = close(self->descriptor);
  if (result != 0)
    self->fail(errno);
  self->descriptor = -1;
  return result;
}

bool atomic_file_save::commit()
{
  if (!file) {
    fail(EBADF);
    return false;
  }
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  if (!ok)
    fail(EIO);  // a write that failed has said why already
  if (ok && fsync(descriptor) != 0) {
    fail(errno);
    ok = false;
  }
  ok = (std::fclose(file) == 0) && ok;
  file = nullptr;
  if (!ok) {
    fail(EIO);
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    fail(errno);
    return false;
  }
  temporary.clear();
  return true;
}
