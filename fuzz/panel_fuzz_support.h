#pragma once
// Shared by the fuzz targets of the panels' tag readers.
//
// The readers report bad data to the client's debug log at levels 2 and 3.
// The targets raise the level so that those lines are formatted too (a
// format fault there is as much a crash as one in the reader), and send the
// log to a file of their own that is emptied every few thousand inputs, so a
// long run never fills the disk. The file's directory goes at exit.
//
// Tag data reaches the readers as a NUL-terminated text, so an input is cut
// into tags at its NUL bytes, which no tag's data can hold.

#include "vorn_debug_log.h"
#include "vorn_log.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace panel_fuzz {

inline std::string& log_directory()
{
  static std::string directory;
  return directory;
}

inline void remove_log_directory()
{
  std::error_code ignored;
  if (!log_directory().empty())
    std::filesystem::remove_all(log_directory(), ignored);
}

// Call at the top of every input.
inline void quiet_verbose_logging()
{
  static const std::string path = [] {
    disable_log_hook();
    std::string directory = std::filesystem::temp_directory_path().string() + "/tavlin-panel-fuzz-XXXXXX";
    if (!mkdtemp(directory.data()))
      abort();
    log_directory() = directory;
    std::atexit(remove_log_directory);
    const std::string file = log_directory() + "/debug.log";
    vorn_client_set_debug_logfile_name(file.c_str());
    vorn_client_try_open_debug_logfile();
    vorn_debug_level = 3;
    return file;
  }();
  static unsigned inputs = 0;
  if (++inputs % 4096 == 0 && truncate(path.c_str(), 0) != 0)
    abort();
}

// The input as NUL-terminated tag data, one text per NUL-separated part.
inline std::vector<std::string> split_tags(const uint8_t* data, size_t size)
{
  std::vector<std::string> tags(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      tags.emplace_back();
    else
      tags.back().push_back(static_cast<char>(data[i]));
  }
  return tags;
}

inline void check(bool holds)
{
  if (!holds)
    abort();
}

}  // namespace panel_fuzz
