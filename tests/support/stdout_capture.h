#pragma once
// Redirects the process's standard output (descriptor 1 and stdio), or its
// standard error when given stderr, into a temporary file while an instance
// lives, and gives back what was written. The file has no name: nothing of
// it is left however the process ends. Test thread only; instances of one
// stream must not nest.

#include <cstdio>
#include <string>

class stdout_capture {
public:
  explicit stdout_capture(FILE* stream = stdout);
  ~stdout_capture();
  stdout_capture(const stdout_capture&) = delete;
  stdout_capture& operator=(const stdout_capture&) = delete;

  // Everything written to the stream so far in this capture.
  std::string text();

private:
  FILE* stream_;
  int stream_fd_;
  int file_fd_;  // the file, read from its start
  int saved_fd_;
};
