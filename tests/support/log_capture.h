#pragma once
// A debug_log_capture that also raises the debug level to 3, so the
// verbose lines (category 256) show too; the level is restored afterwards.
// The file is opened at once, and its opening line is left out of text().
// One at a time; the test's own thread only.

#include "debug_level_guard.h"
#include "debug_log_capture.h"

#include <string>

class log_capture {
public:
  log_capture();
  log_capture(const log_capture&) = delete;
  log_capture& operator=(const log_capture&) = delete;

  // Everything logged since construction.
  std::string text() const { return capture_.text().substr(skipped_); }
  bool contains(const std::string& piece) const { return text().find(piece) != std::string::npos; }

private:
  debug_log_capture capture_;
  debug_level_guard level_;
  size_t skipped_;  // the logfile's own opening line
};
