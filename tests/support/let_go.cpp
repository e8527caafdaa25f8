/*
 * Writes one newline into the named pipe; opening it for writing blocks until the command opens it
 * to read.
 */
#include "let_go.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

void let_go(const std::string& path)
{
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(1, write(fd, "\n", 1));
  close(fd);
}
