// output_relay, through which build.sh builds when its output goes into a
// pipe: the command's output and status pass through it unchanged; once
// nothing reads its output any more (a `| head` that has quit), a build ends
// at its next line there, as without the relay, but make's lines about the
// steps that ended so are left out and the status is 141; and after a stop
// (a Ctrl-C, which ends a `| tee` reading the build too), the loss of the
// reader changes neither the status nor what the command says.
#include "child_process.h"
#include "let_go.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

const std::string program = TAVLIN_BINARY_DIR "/tools/output_relay/output_relay";

// The relay with `command` after it, started as from a terminal's shell,
// with the default handling of the stops and of SIGPIPE, which this test
// program may have been started ignoring or have set aside.
child_process_options relay_options(const temp_dir& dir, const std::vector<std::string>& command)
{
  child_process_options options;
  options.arguments = {"/usr/bin/env", "--default-signal=HUP,INT,QUIT,TERM,PIPE", program};
  options.arguments.insert(options.arguments.end(), command.begin(), command.end());
  options.stdout_path = dir.file("out");
  options.stderr_path = dir.file("err");
  return options;
}

// Reads one line from `fd`, its end included.
std::string line_from(int fd)
{
  std::string line;
  char byte;
  while (read(fd, &byte, 1) == 1) {
    line += byte;
    if (byte == '\n')
      break;
  }
  return line;
}

const std::string unread_line =
    "output_relay: nothing reads standard output any more: the command stops at its next line there\n";

struct relayed_case {
  const char* command;
  int status;
  const char* out;
  const char* err;
};

TEST(OutputRelay, TheCommandsOutputAndStatusPassThrough)
{
  const relayed_case cases[] = {
      {"echo out; echo err >&2; echo more", 0, "out\nmore\n", "err\n"},
      {"printf 'no line end'; exit 3", 3, "no line end", ""},
      {"echo said; kill -TERM $$", 128 + SIGTERM, "said\n", ""},
  };
  for (const relayed_case& c : cases) {
    SCOPED_TRACE(c.command);
    temp_dir dir;
    child_process relay(relay_options(dir, {"/bin/sh", "-c", c.command}));
    int status = -1;
    EXPECT_TRUE(relay.wait(&status));
    EXPECT_EQ(c.status, status);
    EXPECT_EQ(c.out, read_file(dir.file("out")));
    EXPECT_EQ(c.err, read_file(dir.file("err")));
  }
}

// A make build (a make that runs another, as CMake's do) whose output has
// been read up to its first line: its second step, once it writes its line,
// ends there and makes nothing; make's lines about the ended step, one a
// level, are not shown, and the status is that of a write nobody read.
TEST(OutputRelay, UnreadOutputEndsABuildAtItsNextLineWithoutMakesComplaints)
{
  temp_dir dir;
  ASSERT_EQ(0, mkfifo(dir.file("out").c_str(), 0600));
  ASSERT_EQ(0, mkfifo(dir.file("release").c_str(), 0600));
  write_file(dir.file("Makefile"), "all:\n\t@$(MAKE) -s -f steps.mk\n");
  write_file(dir.file("steps.mk"), "second: first\n"
                                   "\t@read -r _ <release; echo second; touch second.made\n"
                                   "first:\n"
                                   "\t@echo first\n");
  child_process_options options = relay_options(dir, {"/usr/bin/make", "-s", "-C", dir.path()});
  child_process relay(options);
  const int reader = open(dir.file("out").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ("first\n", line_from(reader));
  close(reader);
  // The relay has seen its reader go before the build writes again.
  EXPECT_TRUE(wait_until([&] { return read_file(dir.file("err")) == unread_line; }));
  let_go(dir.file("release"));
  int status = -1;
  EXPECT_TRUE(relay.wait(&status));
  EXPECT_EQ(128 + SIGPIPE, status);
  EXPECT_EQ(unread_line, read_file(dir.file("err")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("second.made")));
}

// A stop to the relay reaches the command as the same signal; the command
// takes its time to end (until the test lets it go), and its reader goes
// meanwhile: the command still says what it says as it ends, and its status
// is the relay's.
TEST(OutputRelay, AfterAStopTheLossOfTheReaderChangesNothing)
{
  temp_dir dir;
  ASSERT_EQ(0, mkfifo(dir.file("out").c_str(), 0600));
  ASSERT_EQ(0, mkfifo(dir.file("release").c_str(), 0600));
  child_process relay(relay_options(
      dir, {"/bin/bash", "-c",
            "trap 'trap \"\" INT; kill $!; wait $!; echo >\"$0/told\"; read -r _ <\"$0/release\"; "
            "echo ending >&2; exit 7' INT; "
            "sleep 1000 & echo started; wait",
            dir.path()}));
  const int reader = open(dir.file("out").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ("started\n", line_from(reader));
  EXPECT_EQ(0, kill(relay.pid(), SIGINT));
  EXPECT_TRUE(wait_until([&] { return !read_file(dir.file("told")).empty(); }));
  close(reader);
  let_go(dir.file("release"));
  int status = -1;
  EXPECT_TRUE(relay.wait(&status));
  EXPECT_EQ(7, status);
  EXPECT_EQ("ending\n", read_file(dir.file("err")));
}

}  // namespace
