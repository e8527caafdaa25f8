/*
 * Points the stream's descriptor at an unnamed temporary file while the object lives, then puts
 * the saved descriptor back; text() rereads that file from its start.
 */
#include "stdout_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

stdout_capture::stdout_capture(FILE* stream) : stream_(stream), stream_fd_(fileno(stream)), saved_fd_(-1)
{
  std::string path = std::filesystem::temp_directory_path().string() + "/tavlin_stdout_XXXXXX";
  file_fd_ = mkstemp(path.data());
  if (file_fd_ < 0)
    abort();
  // Nameless from the start: a test program stopped or killed while it
  // captures leaves no file behind.
  unlink(path.c_str());
  // Flushed first so that output buffered before the capture still goes to the real stream.
  fflush(stream_);
  saved_fd_ = dup(stream_fd_);
  dup2(file_fd_, stream_fd_);
}

stdout_capture::~stdout_capture()
{
  fflush(stream_);
  dup2(saved_fd_, stream_fd_);
  close(saved_fd_);
  close(file_fd_);
}

std::string stdout_capture::text()
{
  fflush(stream_);
  std::string text;
  char buffer[4096];
  // pread leaves the shared file offset alone, so later writes through the stream still append at
  // the end.
  for (ssize_t got; (got = pread(file_fd_, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  return text;
}
