// A test program stopped while its test runs, for the test of what a test
// program stopped by hand leaves (temp_dir_test.cpp). Its one test makes a
// directory kept for the whole program and one of its own, writes a file
// into each, says "ready" on standard output and waits for its stop.
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

TEST(StoppedWhileRunning, WaitsForItsStop)
{
  static const temp_dir* const kept = new temp_dir;
  const temp_dir own;
  ASSERT_TRUE(write_file(kept->file("yorvane.cfg"), "kept for the whole program\n"));
  ASSERT_TRUE(write_file(own.file("character"), "made by this test\n"));
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;)
    pause();
}

}  // namespace
