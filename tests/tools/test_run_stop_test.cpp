// The test run of `./build.sh test` (the leftovers check, reaped_run, the
// phases), run as build.sh runs it, in a terminal of its own, over a build
// folder whose one ctest test blocks, having started a process in a process
// group of its own (which the time limit, ending its own group, misses).
// However the run is stopped while ctest runs (its terminal closed, a Ctrl-C
// or Ctrl-\ typed, HUP to its process group or to every process of its
// session, TERM to it; a Ctrl-C with its standard error a pipe whose reader
// has gone, as with a `| tee` that the same Ctrl-C ended), every process of
// the run has ended by the time its shell has, the run's temporary folder is
// gone, and the status is the one of that way out, every time: also when the
// run's shell was started ignoring INT and QUIT (in the background of a
// script), and so sees nothing of a Ctrl-C or a Ctrl-\ that the rest of the
// run gets. Its shell ended by KILL, which no trap sees, it cannot
// wait for them: they end, and the folder goes, a little later. The
// processes of the run are those of its session, wherever they were
// re-parented; those that ended unreaped by a parent outside the run (the
// system's first process) are not.
#include "child_ends_with_parent.h"
#include "child_process.h"
#include "fifo_reading.h"
#include "process_table.h"
#include "temp_dir.h"
#include "terminal_session.h"
#include "wait_until.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

enum class stop_kind {
  terminal_closed,
  ctrl_c,
  ctrl_backslash,
  hup_to_group,
  hup_to_session,
  term_to_shell,
  kill_to_shell,
};

struct stop_case {
  const char* name;
  stop_kind kind;
  bool stderr_closed_pipe;
  int status;  // the run's
  bool shell_ignores_int_and_quit = false;
};

const stop_case stop_cases[] = {
    {"TheTerminalClosed", stop_kind::terminal_closed, false, 128 + SIGHUP},
    {"CtrlC", stop_kind::ctrl_c, false, 128 + SIGINT},
    {"CtrlCWithStandardErrorAClosedPipe", stop_kind::ctrl_c, true, 128 + SIGINT},
    {"CtrlCTheShellIgnores", stop_kind::ctrl_c, false, 128 + SIGINT, true},
    {"CtrlBackslash", stop_kind::ctrl_backslash, false, 128 + SIGQUIT},
    {"CtrlBackslashTheShellIgnores", stop_kind::ctrl_backslash, false, 128 + SIGQUIT, true},
    {"HupToTheProcessGroup", stop_kind::hup_to_group, false, 128 + SIGHUP},
    {"HupToEveryProcessOfTheSession", stop_kind::hup_to_session, false, 128 + SIGHUP},
    {"TermToTheRunsShell", stop_kind::term_to_shell, false, 128 + SIGTERM},
    {"KillToTheRunsShell", stop_kind::kill_to_shell, false, 128 + SIGKILL},
};

// Each way out is taken this many times: which process a stop reaches
// first, and when, differs from one time to the next.
constexpr int rounds = 3;

// The run's shell is `top`, the leader of the run's session.
void stop(terminal_session& run, stop_kind kind, pid_t top)
{
  switch (kind) {
  case stop_kind::terminal_closed:
    run.close_terminal();
    break;
  case stop_kind::ctrl_c:
    run.type("\x03");
    break;
  case stop_kind::ctrl_backslash:
    run.type("\x1c");
    break;
  case stop_kind::hup_to_group:
    EXPECT_EQ(0, kill(-top, SIGHUP));
    break;
  case stop_kind::hup_to_session:
    for (const auto& [pid, name] : processes_of_session(top))
      kill(pid, SIGHUP);
    break;
  case stop_kind::term_to_shell:
    EXPECT_EQ(0, kill(top, SIGTERM));
    break;
  case stop_kind::kill_to_shell:
    EXPECT_EQ(0, kill(top, SIGKILL));
    break;
  }
}

// The names of the processes of the session, counted.
std::multiset<std::string> names_in_session(pid_t session)
{
  std::multiset<std::string> names;
  for (const auto& [pid, name] : processes_of_session(session))
    names.insert(name);
  return names;
}

// The run as measured: the leftovers check's and the phases' reaped_run,
// ctest under its time limit, on a display of its own, its test and what
// that left in a group of its own.
bool runs_as_measured(const std::multiset<std::string>& names)
{
  const std::map<std::string, std::size_t> expected = {
      {"reaped_run", 2}, {"Xvfb", 1}, {"timeout", 1}, {"ctest", 1}, {"sleep", 2}};
  for (const auto& [name, count] : expected) {
    if (names.count(name) != count)
      return false;
  }
  return true;
}

std::string listed(const std::multiset<std::string>& names)
{
  std::string list;
  for (const std::string& name : names)
    list += name + " ";
  return list;
}

// The run stopped once in the way of `c`, and what that left.
void stop_once(const stop_case& c)
{
  temp_dir shared, build, notes;
  write_file(build.file("CTestTestfile.cmake"),
             "add_test(blocks \"/bin/sh\" \"-c\" \"perl -e 'setpgrp; exec @ARGV' sleep 1000 & exec sleep 1000\")\n");
  std::vector<std::string> arguments = {
      "/bin/bash", "-c",
      "set -euo pipefail; cd \"$0\"; source tools/test_leftovers.sh; "
      "leftovers_run_watched \"$2\" \"$1\" \"$2\" tools/test_phases.sh \"$3\" 2",
      TAVLIN_SOURCE_DIR, shared.path(), TAVLIN_BINARY_DIR "/tools/reaped_run", build.path()};
  if (c.shell_ignores_int_and_quit)
    arguments.insert(arguments.begin(), {"/usr/bin/env", "--ignore-signal=INT,QUIT"});
  const bool killed = c.kind == stop_kind::kill_to_shell;
  if (killed) {
    // As `su` runs a command: in a session of its own with no terminal,
    // whose end therefore sends no HUP to anything.
    arguments.insert(arguments.begin(), {"/bin/bash", "-c", "setsid \"$@\" & echo $! >\"$0\"; wait $!",
                                         notes.file("top")});
  }
  terminal_session run(arguments, c.stderr_closed_pipe);
  if (run.pid() <= 0)
    GTEST_SKIP() << "no pseudo-terminal can be had here";
  pid_t top = run.pid();
  if (killed) {
    ASSERT_TRUE(wait_until([&] { return !read_file(notes.file("top")).empty(); }));
    top = std::stoi(read_file(notes.file("top")));
    run.also_end(top);
  }
  // Waited for: each process is named once it has replaced the shell that
  // started it.
  std::multiset<std::string> names;
  EXPECT_TRUE(wait_until([&] {
    names = names_in_session(top);
    return runs_as_measured(names) || run.ended(nullptr);
  })) << listed(names);
  ASSERT_FALSE(run.ended(nullptr)) << run.output();
  ASSERT_TRUE(runs_as_measured(names)) << listed(names);
  stop(run, c.kind, top);
  int status = -1;
  EXPECT_TRUE(wait_until([&] { return run.ended(&status); })) << run.output();
  EXPECT_EQ(c.status, status) << run.output();
  const auto folder_empty = [&] { return std::filesystem::is_empty(shared.path()); };
  if (killed) {
    EXPECT_TRUE(wait_until([&] { return processes_of_session(top).empty() && folder_empty(); }));
  }
  for (const auto& [pid, name] : processes_of_session(top))
    ADD_FAILURE() << name << " " << pid << " still runs";
  for (const auto& entry : std::filesystem::directory_iterator(shared.path()))
    ADD_FAILURE() << entry.path() << " is left";
}

class TestRunStopEachWay : public testing::TestWithParam<stop_case> {};

TEST_P(TestRunStopEachWay, NothingOfTheRunRunsOnItsFolderGoesAndItsStatusIsTheWays)
{
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    stop_once(GetParam());
    if (IsSkipped())
      return;
  }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TestRunStopEachWay, testing::ValuesIn(stop_cases),
                         [](const testing::TestParamInfo<stop_case>& info) { return std::string(info.param.name); });

// A stop in the whole-program phase, as build.sh runs it (its phases in the
// background of a script, so that INT and QUIT reach them ignored): the
// phase, which has been through the ctest phase's guard already, ends and
// waits for every run itself before it returns, so the reaper behind it
// finds nothing of the run still running and names nothing.
TEST(TestRunStop, AStopInTheWholeProgramPhaseEndsEveryRunBeforeTheReaperLooks)
{
  const stop_case cases[] = {
      {"Ctrl-C", stop_kind::ctrl_c, false, 128 + SIGINT},
      {"Ctrl-\\", stop_kind::ctrl_backslash, false, 128 + SIGQUIT},
      {"the terminal closed", stop_kind::terminal_closed, false, 128 + SIGHUP},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir shared, build;
    write_file(build.file("CTestTestfile.cmake"), "add_test(passes \"/bin/true\")\n");
    // The runs' time limit is the build folder's own.
    std::filesystem::create_directories(build.path() + "/tools");
    std::filesystem::create_symlink(TAVLIN_BINARY_DIR "/tools/time_limit", build.file("tools/time_limit"));
    for (const char* name : {"one_tests", "two_tests"}) {
      const std::string program = build.path() + "/tests/" + name;
      std::filesystem::create_directories(build.path() + "/tests");
      write_file(program, "#!/bin/sh\nexec sleep 1000\n");
      std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    terminal_session run({"/bin/bash", "-c",
                          "set -euo pipefail; cd \"$0\"; source tools/test_leftovers.sh; "
                          "leftovers_run_watched \"$2\" \"$1\" \"$2\" tools/test_phases.sh \"$3\" 3",
                          TAVLIN_SOURCE_DIR, shared.path(), TAVLIN_BINARY_DIR "/tools/reaped_run", build.path()});
    if (run.pid() <= 0)
      GTEST_SKIP() << "no pseudo-terminal can be had here";
    // Three runs at a time, each on its display, each program become `sleep`.
    std::multiset<std::string> names;
    EXPECT_TRUE(wait_until([&] {
      names = names_in_session(run.pid());
      return (names.count("sleep") == 3 && names.count("Xvfb") == 3) || run.ended(nullptr);
    })) << listed(names);
    ASSERT_FALSE(run.ended(nullptr)) << run.output();
    stop(run, c.kind, run.pid());
    int status = -1;
    EXPECT_TRUE(wait_until([&] { return run.ended(&status); })) << run.output();
    EXPECT_EQ(c.status, status) << run.output();
    EXPECT_EQ(std::string::npos, run.all_output().find("reaped_run:")) << run.all_output();
    for (const auto& [pid, name] : processes_of_session(run.pid()))
      ADD_FAILURE() << name << " " << pid << " still runs";
    for (const auto& entry : std::filesystem::directory_iterator(shared.path()))
      ADD_FAILURE() << entry.path() << " is left";
  }
}

// Output that nobody reads any more while ctest runs (`./build.sh test |
// head`, once `head` has quit): ctest's next line, written when a test ends,
// does not end ctest and leave its other tests to the reaper; the run sees
// its output unread, stops as by a Ctrl-C, says so and ends with 141,
// leaving nothing running and its folder gone.
TEST(TestRunStop, OutputNobodyReadsWhileCtestRunsStopsTheRunAsAWhole)
{
  temp_dir shared, build, notes;
  ASSERT_EQ(0, mkfifo(notes.file("out").c_str(), 0600));
  ASSERT_EQ(0, mkfifo(notes.file("release").c_str(), 0600));
  write_file(build.file("CTestTestfile.cmake"),
             "add_test(blocks \"/bin/sleep\" \"1000\")\n"
             "add_test(waits \"/bin/sh\" \"-c\" \"read -r _ <'" + notes.file("release") + "'\")\n");
  child_process_options options;
  // In a session of its own, so that all of it can be found.
  options.arguments = {"/usr/bin/setsid", "/bin/bash", "-c",
                       "set -euo pipefail; cd \"$0\"; source tools/test_leftovers.sh; "
                       "leftovers_run_watched \"$2\" \"$1\" \"$2\" tools/test_phases.sh \"$3\" 2",
                       TAVLIN_SOURCE_DIR, shared.path(), TAVLIN_BINARY_DIR "/tools/reaped_run", build.path()};
  options.stdout_path = notes.file("out");
  options.stderr_path = notes.file("err");
  child_process run(options);
  // Read until both tests have started, then no more.
  std::string read_so_far;
  ASSERT_TRUE(read_fifo_until(
      notes.file("out"),
      [](const std::string& read) {
        return read.find("Start 1:") != std::string::npos && read.find("Start 2:") != std::string::npos;
      },
      &read_so_far));
  // The waiting test ends: ctest writes its result.
  const int release = open(notes.file("release").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(release, 0);
  EXPECT_EQ(1, write(release, "\n", 1));
  int status = -1;
  EXPECT_TRUE(run.wait(&status));
  close(release);
  EXPECT_EQ(128 + SIGPIPE, status);
  EXPECT_EQ("reaped_run: nothing reads standard output any more: the run is stopped\n", read_file(notes.file("err")));
  for (const auto& [pid, name] : processes_of_session(run.pid()))
    ADD_FAILURE() << name << " " << pid << " still runs";
  for (const auto& entry : std::filesystem::directory_iterator(shared.path()))
    ADD_FAILURE() << entry.path() << " is left";
}

}  // namespace
