#include "temp_dir.h"

#include "stop_signal_clean_up.h"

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

// Removes a directory with all in it, again should something of the
// process make a file in it meanwhile (a test still running while its
// directory goes on a stop).
void remove_directory(const std::string& path)
{
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    if (!std::filesystem::exists(path, ignored))
      return;
  }
}

// Removes what this process made and has not removed yet, with the list
// held. A child forked from a test (a death test of the "fast" style)
// inherits its parent's list: those are not its to remove.
void remove_made_directories_held(made_directories& all)
{
  const pid_t self = getpid();
  for (const made_directory& d : all.live) {
    if (d.maker == self)
      remove_directory(d.path);
  }
  all.live.clear();
}

// At exit().
void remove_made_directories()
{
  made_directories& all = directories();
  const std::lock_guard<std::mutex> hold(all.mutex);
  remove_made_directories_held(all);
}

// On a stop, just before the process ends: the list stays held, so that no
// directory made meanwhile by a thread still running is left behind.
void remove_made_directories_for_good()
{
  made_directories& all = directories();
  all.mutex.lock();
  remove_made_directories_held(all);
}

// A fresh directory from `pattern` (its name ends in XXXXXX), listed at
// once: made and listed under one hold of the list, so that a stop never
// falls between the two.
std::string make_and_remember(std::string pattern)
{
  static std::once_flag handlers;
  std::call_once(handlers, [] {
    std::atexit(remove_made_directories);
    clean_up_on_stop_signals(remove_made_directories_for_good);
  });
  made_directories& all = directories();
  const std::lock_guard<std::mutex> hold(all.mutex);
  if (!mkdtemp(pattern.data()))
    abort();
  all.live.push_back({pattern, getpid()});
  return pattern;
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

temp_dir::temp_dir(const std::string& parent) : path_(make_and_remember(parent + "/tavlin-test-XXXXXX")) {}

temp_dir::~temp_dir()
{
  forget(path_);
  remove_directory(path_);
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
