#include "temp_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// The directories of the temp_dir objects still alive, each with the
// process that made it. Made once and never destroyed, so that it is still
// there for the exit handler and for objects that go after static
// destructors have run.
struct made_directory {
  std::string path;
  pid_t maker;
};

struct made_directories {
  std::mutex mutex;
  std::vector<made_directory> live;
};

made_directories& directories()
{
  static made_directories* all = new made_directories;
  return *all;
}

// At exit(): removes what this process made and has not removed yet. A
// child forked from a test (a death test of the "fast" style) inherits its
// parent's list: those are not its to remove.
void remove_made_directories()
{
  made_directories& all = directories();
  const std::lock_guard<std::mutex> hold(all.mutex);
  const pid_t self = getpid();
  for (const made_directory& d : all.live) {
    if (d.maker != self)
      continue;
    std::error_code ignored;
    std::filesystem::remove_all(d.path, ignored);
  }
  all.live.clear();
}

void remember(const std::string& path)
{
  static std::once_flag exit_handler;
  std::call_once(exit_handler, [] { std::atexit(remove_made_directories); });
  made_directories& all = directories();
  const std::lock_guard<std::mutex> hold(all.mutex);
  all.live.push_back({path, getpid()});
}

void forget(const std::string& path)
{
  made_directories& all = directories();
  const std::lock_guard<std::mutex> hold(all.mutex);
  const pid_t self = getpid();
  all.live.erase(std::remove_if(all.live.begin(), all.live.end(),
                                [&](const made_directory& d) { return d.path == path && d.maker == self; }),
                 all.live.end());
}

}  // namespace

temp_dir::temp_dir() : temp_dir(std::filesystem::temp_directory_path().string()) {}

temp_dir::temp_dir(const std::string& parent)
{
  std::string pattern = parent + "/tavlin-test-XXXXXX";
  if (!mkdtemp(pattern.data()))
    abort();
  path_ = pattern;
  remember(path_);
}

temp_dir::~temp_dir()
{
  forget(path_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool write_file(const std::string& path, const std::string& contents)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  return static_cast<bool>(out);
}
