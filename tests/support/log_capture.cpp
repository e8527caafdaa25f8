#include "log_capture.h"

#include "temp_dir.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The capture directory, removed at exit only by the process that made it:
// a death test's child runs the exit handlers too and must leave it alone.
struct capture_dir {
  std::string path;
  pid_t owner;
  capture_dir() : owner(getpid())
  {
    char pattern[] = "/tmp/tavlin-log-XXXXXX";
    if (mkdtemp(pattern))
      path = pattern;
  }
  ~capture_dir()
  {
    if (getpid() == owner && !path.empty()) {
      unlink((path + "/captured_log.txt").c_str());
      rmdir(path.c_str());
    }
  }
};

const std::string& capture_path()
{
  static const std::string path = [] {
    static capture_dir dir;
    std::string file = dir.path + "/captured_log.txt";
    // Anything logged before the first capture went to stdout; start over
    // with our own file so the capture sees every later line.
    if (vorn_client_debug_logfile_is_open())
      vorn_client_debug_logfile_close();
    vorn_client_set_debug_logfile_name(file.c_str());
    vorn_client_try_open_debug_logfile();
    return file;
  }();
  return path;
}

long file_size(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

}  // namespace

log_capture::log_capture() : start_(0), saved_level_(vorn_debug_level.load())
{
  start_ = file_size(capture_path());
  vorn_debug_level = 3;
}

log_capture::~log_capture() { vorn_debug_level = saved_level_; }

std::string log_capture::text() const
{
  std::string all = read_file(capture_path());
  return static_cast<long>(all.size()) > start_ ? all.substr(start_) : std::string();
}

bool log_capture::contains(const std::string& piece) const
{
  return text().find(piece) != std::string::npos;
}

void log_capture::clear() { start_ = file_size(capture_path()); }
