#include "vorn_atomic_file_save.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char temporary_suffix[] = ".tmp.XXXXXX";
enum { RANDOM_LENGTH = 6, LOCK_TRIES = 5 };

// Locks the temporary just made at name as fd, and checks that the name
// still stands for it: a starting process that cleans up leftovers may take
// a temporary between its making and its lock for one, and remove it. False
// when it did (the name is then not the caller's to remove); true too when
// the file system takes no lock at all.
bool lock_new_temporary(int fd, const char* name)
{
  if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    return errno != EWOULDBLOCK && errno != EINTR;
  struct stat made, named;
  return fstat(fd, &made) == 0 && lstat(name, &named) == 0 && made.st_dev == named.st_dev &&
         made.st_ino == named.st_ino;
}

}  // namespace

bool atomic_file_save_temporary_of(const std::string& leaf, std::string* file)
{
  const size_t fixed = sizeof temporary_suffix - 1 - RANDOM_LENGTH;  // ".tmp."
  if (leaf.size() <= fixed + RANDOM_LENGTH)
    return false;
  const size_t at = leaf.size() - RANDOM_LENGTH - fixed;
  if (leaf.compare(at, fixed, temporary_suffix, fixed) != 0)
    return false;
  for (size_t i = leaf.size() - RANDOM_LENGTH; i < leaf.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(leaf[i])))
      return false;
  *file = leaf.substr(0, at);
  return true;
}

atomic_file_save::atomic_file_save(const std::string& path_) : path(path_)
{
  for (int tries = 0;; ++tries) {
    std::vector<char> name(path.begin(), path.end());
    name.insert(name.end(), temporary_suffix, temporary_suffix + sizeof temporary_suffix);  // with the NUL
    const int fd = mkstemp(name.data());
    if (fd >= 0 && !lock_new_temporary(fd, name.data())) {
      close(fd);
      if (tries + 1 < LOCK_TRIES)
        continue;
      errno = EAGAIN;
      take(-1, nullptr);
      return;
    }
    take(fd, name.data());
    return;
  }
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
  lock_holder = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  fchmod(fd, 0600);
  const cookie_io_functions_t io = {nullptr, write_to_descriptor, nullptr, close_descriptor};
  file = fopencookie(this, "w", io);
  if (!file) {
    fail(errno);
    close(fd);
    descriptor = -1;
    unlink(temporary.c_str());
    temporary.clear();
    release_lock();
  }
}

atomic_file_save::~atomic_file_save()
{
  if (file)
    std::fclose(file);
  if (!temporary.empty())
    unlink(temporary.c_str());
  release_lock();
}

void atomic_file_save::release_lock()
{
  if (lock_holder >= 0)
    close(lock_holder);
  lock_holder = -1;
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
  release_lock();
  return true;
}
