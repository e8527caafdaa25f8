// The build of the fuzz phase (fuzz/smoke.sh, as the test run starts it,
// with the run's output_relay) when its output goes into a pipe whose reader
// quits: with a cmake of the test's own on PATH whose build writes lines
// until a write fails and then, as make does, names the step that ended so
// on standard error. The build goes through the relay: the only word on
// standard error is the relay's, and the status is 141.
#include "child_process.h"
#include "fifo_reading.h"
#include "temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

TEST(FuzzBuildRelay, AReaderThatQuitsEndsTheBuildWithoutMakesLines)
{
  temp_dir commands, notes, build;
  const std::string cmake = commands.file("cmake");
  ASSERT_TRUE(write_file(cmake, "#!/bin/bash\n"
                                "[ \"$1\" = --build ] || exit 0\n"
                                "trap '' PIPE\n"
                                "while echo building; do :; done\n"
                                "echo 'gmake[2]: *** [all] Error 141' >&2\n"
                                "exit 2\n"));
  ASSERT_EQ(0, chmod(cmake.c_str(), 0755));
  ASSERT_EQ(0, mkfifo(notes.file("out").c_str(), 0600));
  child_process_options options;
  options.arguments = {"/bin/bash", TAVLIN_SOURCE_DIR "/fuzz/smoke.sh", "1"};
  options.set_environment = {{"PATH", commands.path() + ":/usr/bin:/bin"},
                             {"JOBS", "1"},
                             {"FUZZ_BUILD_DIR", build.path()},
                             {"OUTPUT_RELAY", TAVLIN_BINARY_DIR "/tools/output_relay/output_relay"}};
  options.stdout_path = notes.file("out");
  options.stderr_path = notes.file("err");
  child_process run(options);
  std::string read_so_far;
  ASSERT_TRUE(read_fifo_until(
      notes.file("out"), [](const std::string& read) { return read.find("building\n") != std::string::npos; },
      &read_so_far));
  int status = -1;
  EXPECT_TRUE(run.wait(&status));
  EXPECT_EQ(141, status);
  EXPECT_EQ("output_relay: nothing reads standard output any more: the command stops at its next line there\n",
            read_file(notes.file("err")));
}

}  // namespace
