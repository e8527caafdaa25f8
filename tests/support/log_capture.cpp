#include "log_capture.h"

#include "temp_dir.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const std::string& capture_path()
{
  static const std::string path = [] {
    static temp_dir dir;
    std::string file = dir.file("captured_log.txt");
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
