#include "vorn_keep_aside.h"

#include "vorn_copy_to_new_file.h"
#include "vorn_file_system.h"
#include "vorn_what_is_at.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The first kept name nothing holds; empty when every one is taken.
std::string free_keep_name(const std::string& path)
{
  for (int n = 1; n <= VORN_KEPT_NAME_COUNT; ++n) {
    std::string candidate = vorn_kept_name(path, n);
    if (vorn_look_at_path(candidate.c_str()).kind == VORN_PATH_NOTHING)
      return candidate;
  }
  return std::string();
}

// Whether link() failed because the file system gives no file a second
// name (rather than for want of room, permission or a free name).
bool makes_no_hard_links(int error)
{
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// A link at path made anew at kept, pointing where it points; false with
// errno set.
bool copy_link(const std::string& path, const std::string& kept)
{
  std::string target;
  return vorn_read_link(path.c_str(), &target) && symlink(target.c_str(), kept.c_str()) == 0;
}

// What is at path made anew at kept, for a file system without hard links:
// a regular file copied, a link made again. Anything else (a FIFO, a
// device) cannot be made again: false, with errno that of the failed link.
bool keep_without_hard_link(const std::string& path, const std::string& kept, int link_error)
{
  struct stat st;
  if (lstat(path.c_str(), &st) != 0)
    return false;
  if (S_ISREG(st.st_mode))
    return vorn_copy_to_new_file(path.c_str(), kept.c_str());
  if (S_ISLNK(st.st_mode))
    return copy_link(path, kept);
  errno = link_error;
  return false;
}

}  // namespace

std::string vorn_kept_name(const std::string& path, int n)
{
  return path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
}

bool vorn_keep_file_aside(const std::string& path, std::string& kept, std::string& why_not)
{
  kept = free_keep_name(path);
  if (kept.empty()) {
    why_not = "no free name";
    return false;
  }
  // rename() would replace a file that appeared at the kept name meanwhile;
  // link() refuses to, and so do the copies made without it.
  bool made = link(path.c_str(), kept.c_str()) == 0;
  if (!made && makes_no_hard_links(errno))
    made = keep_without_hard_link(path, kept, errno);
  if (made)
    return true;
  why_not = std::strerror(errno);
  kept.clear();
  return false;
}
