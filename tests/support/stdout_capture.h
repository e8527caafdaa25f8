#pragma once
// Redirects the process's standard output (descriptor 1 and stdio) into a
// temporary file while an instance lives, and gives back what was written.
// The file has no name: nothing of it is left however the process ends.
// Test thread only; instances must not nest.

#include <string>

class stdout_capture {
public:
  stdout_capture();
  ~stdout_capture();
  stdout_capture(const stdout_capture&) = delete;
  stdout_capture& operator=(const stdout_capture&) = delete;

  // Everything written to standard output so far in this capture.
  std::string text();

private:
  int file_fd_;  // the file, read from its start
  int saved_fd_;
};
