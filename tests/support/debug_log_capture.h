#pragma once
// Points the client debug logfile at a fresh file for the life of the object,
// so a test can read back exactly what was logged. On destruction the log is
// closed and left unnamed again. One at a time; the test's own thread only.

#include "temp_dir.h"

#include <string>

class debug_log_capture {
public:
  debug_log_capture();
  ~debug_log_capture();
  debug_log_capture(const debug_log_capture&) = delete;
  debug_log_capture& operator=(const debug_log_capture&) = delete;

  const std::string& path() const { return path_; }
  // Everything written to the log so far.
  std::string text() const;

private:
  temp_dir dir_;
  std::string path_;
};

// Closes the debug logfile when open and forgets its names.
void reset_debug_log();
