#include "vorn_file_system.h"

#include "vorn_log.h"
#include "vorn_random.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

char* vorn_getcwd(char* buffer, int size) { return getcwd(buffer, static_cast<size_t>(size)); }
int vorn_chdir(const char* path) { return chdir(path); }
int vorn_unlink(const char* path) { return unlink(path); }

int vorn_file_exists(const char* path)
{
  struct stat st;
  return path && stat(path, &st) == 0 ? 1 : 0;
}

int vorn_is_directory(const char* path)
{
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int vorn_is_real_directory(const char* path)
{
  if (!path)
    return 0;
  // "dir/" would name what a link "dir" points to: look at "dir" itself.
  vorn_fixed_string own(path);
  while (own.length > 1 && own.text[own.length - 1] == '/')
    own.text[--own.length] = 0;
  struct stat st;
  return !own.overflowed() && lstat(own.text, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int vorn_is_regular_file(const char* path)
{
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int vorn_filename_get_file_info(const char* path, vorn_file_info* out)
{
  struct stat st;
  if (!path || !out || stat(path, &st) != 0)
    return 0;
  out->is_regular_file = S_ISREG(st.st_mode) ? 1 : 0;
  out->is_directory = !out->is_regular_file && S_ISDIR(st.st_mode) ? 1 : 0;
  out->size = st.st_size;
  out->modified = st.st_mtime;
  return 1;
}

bool vorn_read_link(const char* path, std::string* target)
{
  std::vector<char> text(4096);
  const ssize_t length = readlink(path, text.data(), text.size());
  if (length < 0)
    return false;
  if (static_cast<size_t>(length) >= text.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  target->assign(text.data(), static_cast<size_t>(length));
  return true;
}

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

int vorn_recursive_mkdir(const char* path, int mode, vorn_fixed_string* failed_path)
{
  if (!path) {
    log_string("Error in vorn_recursive_mkdir(), NULL path.", VORN_LOG_BAD_CALL, VORN_FAC_GENERAL);
    return 0;
  }
  vorn_fixed_string prefix;
  vorn_fixed_string component;
  if (is_separator(path[0]))
    prefix.append("/");
  for (const char* at = path; *at; ++at) {
    if (!is_separator(*at)) {
      component.append_char(*at);
      continue;
    }
    if (component.length == 0)
      continue;
    prefix.append(component.text);
    component.clear();
    if (mkdir(prefix.text, static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
      if (failed_path)
        failed_path->append(prefix.text);
      return 0;
    }
    prefix.append("/");
  }
  return 1;
}

int vorn_create_and_check_writeable_directory(const char* path, int mode, vorn_fixed_string* error)
{
  if (!path) {
    log_string("Error in vorn_create_and_check_writeable_directory(), NULL path.",
               VORN_LOG_BAD_CALL, VORN_FAC_GENERAL);
    return 0;
  }
  vorn_fixed_string probe;
  if (path[0]) {
    probe.append(path);
    probe.append("/");
    if (!vorn_recursive_mkdir(probe.text, mode, error))
      return 0;
  }
  probe.append("xx");
  vorn_random_base32_append(&probe, 6);
  probe.append(".qqq");
  FILE* file = fopen(probe.text, "wbxe");  // a fresh file: never through a link
  bool worked = file != nullptr;
  if (file && fclose(file) != 0)
    worked = false;
  if (file && unlink(probe.text) != 0)
    worked = false;
  if (!worked && error)
    error->append(probe.text);
  return worked ? 1 : 0;
}

int vorn_create_and_check_real_directory(const char* path, int mode)
{
  if (!path || !path[0])
    return 0;
  vorn_fixed_string with_separator(path);
  with_separator.append("/");
  // Looked at before the probe file is written, so nothing is written
  // through a link either.
  if (with_separator.overflowed() || !vorn_recursive_mkdir(with_separator.text, mode, nullptr) ||
      !vorn_is_real_directory(path))
    return 0;
  return vorn_create_and_check_writeable_directory(path, mode, nullptr);
}

int vorn_open_regular_file_at(int directory_fd, const char* path, int flags, int mode)
{
  if (!path) {
    errno = ENOENT;
    return -1;
  }
  // Not blocking while opening: a FIFO opened for reading would wait for a
  // writer, one opened for writing for a reader; and one that has its other
  // end open must not be kept either, or a write waits once its pipe is full.
  // No controlling terminal: a terminal device at the name is refused below,
  // but the open alone would make it the terminal of a process that has none
  // (a session leader started without one), and its hang-up would end us.
  const int fd = openat(directory_fd, path, flags | O_NONBLOCK | O_NOCTTY, mode);
  if (fd < 0)
    return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  if (!(flags & O_NONBLOCK)) {
    const int now = fcntl(fd, F_GETFL);
    if (now >= 0)
      fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
  }
  return fd;
}

FILE* vorn_fopen_regular_file(const char* path)
{
  const int fd = vorn_open_regular_file_at(AT_FDCWD, path, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0)
    return nullptr;
  FILE* file = fdopen(fd, "rb");
  if (!file) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}
