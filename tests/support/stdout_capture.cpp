#include "stdout_capture.h"

#include "temp_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

stdout_capture::stdout_capture(FILE* stream) : stream_(stream), stream_fd_(fileno(stream)), saved_fd_(-1)
{
  std::string path = std::filesystem::temp_directory_path().string() + "/tavlin_stdout_XXXXXX";
  int fd = mkstemp(path.data());
  if (fd < 0)
    abort();
  path_ = path;
  fflush(stream_);
  saved_fd_ = dup(stream_fd_);
  dup2(fd, stream_fd_);
  close(fd);
}

stdout_capture::~stdout_capture()
{
  fflush(stream_);
  dup2(saved_fd_, stream_fd_);
  close(saved_fd_);
  unlink(path_.c_str());
}

std::string stdout_capture::text()
{
  fflush(stream_);
  return read_file(path_);
}
