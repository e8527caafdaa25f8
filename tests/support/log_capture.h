#pragma once
// Captures what the framework logs while an instance lives: the debug
// logfile is pointed at a file of its own (once per process) and the text
// written after the capture began is read back from it. Raises the debug
// level to 3 so verbose lines show, and restores it afterwards.
// Test-thread only.

#include <string>

class log_capture {
public:
  log_capture();
  ~log_capture();
  log_capture(const log_capture&) = delete;
  log_capture& operator=(const log_capture&) = delete;

  // Everything logged since construction (or the last clear()).
  std::string text() const;
  bool contains(const std::string& piece) const;
  void clear();

private:
  long start_;
  int saved_level_;
};
