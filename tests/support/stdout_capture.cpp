#include "stdout_capture.h"

#include "temp_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

stdout_capture::stdout_capture() : saved_fd_(-1)
{
  char path[] = "/tmp/tavlin_stdout_XXXXXX";
  int fd = mkstemp(path);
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
