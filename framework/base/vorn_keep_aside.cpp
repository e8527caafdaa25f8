#include "vorn_keep_aside.h"

#include "vorn_what_is_at.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// "<path>.bad", then "<path>.bad2", "<path>.bad3", ...; empty when every
// name up to the last tried is taken.
std::string free_keep_name(const std::string& path)
{
  for (int n = 1; n <= 1000; ++n) {
    std::string candidate = path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    if (vorn_look_at_path(candidate.c_str()).kind == VORN_PATH_NOTHING)
      return candidate;
  }
  return std::string();
}

}  // namespace

bool vorn_keep_file_aside(const std::string& path, std::string& kept, std::string& why_not)
{
  kept = free_keep_name(path);
  if (kept.empty()) {
    why_not = "no free name";
    return false;
  }
  // rename() would replace a file that appeared at the kept name meanwhile;
  // link() refuses to.
  if (link(path.c_str(), kept.c_str()) != 0) {
    why_not = std::strerror(errno);
    kept.clear();
    return false;
  }
  return true;
}
