// reaped_run, the test run's wrapper that returns only when everything its
// command started is gone: it passes the command's status on, ends and reaps
// what the command left running, and passes a stop on to the command.
#include "child_process.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <string>

namespace {

const std::string program = TAVLIN_BINARY_DIR "/tools/reaped_run";

// Whether the process is gone, reaped too (a zombie still counts as there).
bool gone(pid_t pid)
{
  errno = 0;
  return kill(pid, 0) == -1 && errno == ESRCH;
}

// The number the command wrote to `path`, once it is there.
pid_t noted_pid(const std::string& path)
{
  std::string text;
  EXPECT_TRUE(wait_until([&] {
    text = read_file(path);
    return !text.empty() && text.back() == '\n';
  }));
  return static_cast<pid_t>(std::stol(text));
}

struct status_case {
  const char* command;
  int status;
};

TEST(ReapedRun, TheCommandsStatusIsItsOwn)
{
  const status_case cases[] = {
      {"exit 0", 0},
      {"exit 5", 5},
      {"kill -TERM $$", 128 + SIGTERM},
  };
  for (const status_case& c : cases) {
    SCOPED_TRACE(c.command);
    child_process_options options;
    options.arguments = {program, "/bin/sh", "-c", c.command};
    child_process run(options);
    int status = -1;
    ASSERT_TRUE(run.wait(&status));
    EXPECT_EQ(c.status, status);
  }
}

// The command ends and leaves a process running (a test server whose test
// program ended, say): reaped_run ends it, and reaps it, before it returns.
TEST(ReapedRun, WhatTheCommandLeftRunningIsEndedAndReaped)
{
  temp_dir dir;
  child_process_options options;
  options.arguments = {program, "/bin/sh", "-c", "sleep 1000 & echo $! >\"$0\"; exit 3", dir.file("left")};
  child_process run(options);
  int status = -1;
  EXPECT_TRUE(run.wait(&status));
  EXPECT_EQ(3, status);
  const pid_t left = noted_pid(dir.file("left"));
  EXPECT_TRUE(gone(left));
  if (!gone(left))
    kill(left, SIGKILL);
}

// A stop while the command runs: the command gets TERM, and what it started,
// left to reaped_run when the command ends, is ended and reaped before
// reaped_run returns with the command's status.
TEST(ReapedRun, AStopReachesTheCommandAndWhatItStarted)
{
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    temp_dir dir;
    child_process_options options;
    options.arguments = {program, "/bin/sh", "-c", "sleep 1000 & echo $! >\"$0\"; echo $$ >\"$1\"; wait",
                         dir.file("started"), dir.file("command")};
    child_process run(options);
    const pid_t command = noted_pid(dir.file("command"));
    const pid_t started = noted_pid(dir.file("started"));
    ASSERT_EQ(0, kill(run.pid(), signal));
    int status = -1;
    EXPECT_TRUE(run.wait(&status));
    EXPECT_EQ(128 + SIGTERM, status);
    // A failed stop leaves nothing running to the tests after this one.
    for (const pid_t pid : {command, started}) {
      EXPECT_TRUE(gone(pid)) << pid;
      if (!gone(pid))
        kill(pid, SIGKILL);
    }
  }
}

}  // namespace
