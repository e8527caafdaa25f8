#pragma once
// Sends the framework's log lines to a private file for the life of the
// object, so that a test can check what was logged. The debug level is 3 and
// the category mask 0 meanwhile; both are restored afterwards. Tests that use
// it must not run log-writing work on other threads at the same time.

#include <string>

#include "temp_dir.h"

class captured_log {
public:
  captured_log();
  ~captured_log();
  captured_log(const captured_log&) = delete;
  captured_log& operator=(const captured_log&) = delete;

  // Everything logged since the object was built (or since clear()).
  std::string text() const;
  bool contains(const std::string& line) const;
  // Forgets what was logged so far.
  void clear();

private:
  temp_dir dir;
  std::string path;
  int saved_level;
  int saved_mask;
};
