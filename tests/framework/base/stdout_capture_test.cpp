// The tests' capture of standard output (tests/support/stdout_capture.h)
// gives back what was written, through stdio and to the descriptor alike,
// and has no file in the temporary folder, so that a test program stopped
// or killed in the middle of a capture leaves nothing there.
#include "stdout_capture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(StdoutCapture, GivesBackWhatWasWrittenAndLeavesNoFile)
{
  temp_dir tmp;
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  setenv("TMPDIR", tmp.path().c_str(), 1);
  {
    stdout_capture capture;
    if (before)
      setenv("TMPDIR", saved.c_str(), 1);
    else
      unsetenv("TMPDIR");
    std::printf("through stdio\n");
    std::fflush(stdout);
    ASSERT_EQ(16, write(1, "to descriptor 1\n", 16));
    std::printf("and more\n");
    EXPECT_EQ("through stdio\nto descriptor 1\nand more\n", capture.text());
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
  }
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

}  // namespace
