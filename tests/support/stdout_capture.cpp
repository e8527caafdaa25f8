#include "stdout_capture.h"

#include "temp_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

stdout_capture::stdout_capture() : saved_fd_(-1)
{
  std::string path = std::filesystem::temp_directory_path().string() + "/tavlin_stdout_XXXXXX";
  int fd = mkstemp(path.data());
  if (fd < 0)
    abort();
  path_ = path;
  fflush(stdout);
  saved_fd_ = dup(1);
  dup2(fd, 1);
  close(fd);
}

stdout_capture::~stdout_capture()
{
  fflush(stdout);
  dup2(saved_fd_, 1);
  close(saved_fd_);
  unlink(path_.c_str());
}

std::string stdout_capture::text()
{
  fflush(stdout);
  return read_file(path_);
}
