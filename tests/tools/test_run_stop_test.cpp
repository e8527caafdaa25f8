// The test run of `./build.sh test` (the leftovers check, reaped_run, the
// phases), run as build.sh runs it, in a terminal of its own, over a build
// folder whose one ctest test blocks. However the run is stopped while ctest
// runs (its terminal closed, a Ctrl-C or Ctrl-\ typed, HUP to its process
// group or to every process of its session, TERM to it), every process of
// the run has ended by the time its shell has, and the run's temporary
// folder is gone. The processes of the run are those of the terminal's
// session, wherever they were re-parented.
#include "temp_dir.h"
#include "terminal_session.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

enum class stop_kind { terminal_closed, ctrl_c, ctrl_backslash, hup_to_group, hup_to_session, term_to_shell };

struct stop_case {
  const char* name;
  stop_kind kind;
  int status;  // the run's
};

const stop_case stop_cases[] = {
    {"the terminal closed", stop_kind::terminal_closed, 128 + SIGHUP},
    {"Ctrl-C", stop_kind::ctrl_c, 128 + SIGINT},
    {"Ctrl-\\", stop_kind::ctrl_backslash, 128 + SIGQUIT},
    {"HUP to the process group", stop_kind::hup_to_group, 128 + SIGHUP},
    {"HUP to every process of the session", stop_kind::hup_to_session, 128 + SIGHUP},
    {"TERM to the run's shell", stop_kind::term_to_shell, 128 + SIGTERM},
};

void stop(terminal_session& run, stop_kind kind)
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
    EXPECT_EQ(0, kill(-run.pid(), SIGHUP));
    break;
  case stop_kind::hup_to_session:
    for (const auto& [pid, name] : processes_of_session(run.pid()))
      kill(pid, SIGHUP);
    break;
  case stop_kind::term_to_shell:
    EXPECT_EQ(0, kill(run.pid(), SIGTERM));
    break;
  }
}

TEST(TestRunStop, HoweverTheRunIsStoppedNothingOfItRunsOnAndItsFolderGoes)
{
  for (const stop_case& c : stop_cases) {
    SCOPED_TRACE(c.name);
    temp_dir shared, build, notes;
    write_file(build.file("CTestTestfile.cmake"),
               "add_test(blocks \"/bin/sh\" \"-c\" \"echo started >>'" + notes.file("started") +
                   "'; exec sleep 1000\")\n");
    terminal_session run({"/bin/bash", "-c",
                          "set -euo pipefail; cd \"$0\"; source tools/test_leftovers.sh; "
                          "leftovers_run \"$1\" \"$2\" tools/test_phases.sh \"$3\" 2",
                          TAVLIN_SOURCE_DIR, shared.path(), TAVLIN_BINARY_DIR "/tools/reaped_run", build.path()});
    if (run.pid() <= 0)
      GTEST_SKIP() << "no pseudo-terminal can be had here";
    ASSERT_TRUE(wait_until([&] { return !read_file(notes.file("started")).empty() || run.ended(nullptr); }))
        << run.output();
    ASSERT_FALSE(run.ended(nullptr)) << run.output();
    // The run as measured: ctest under its time limit, on a display of its
    // own, under reaped_run.
    std::multiset<std::string> names;
    for (const auto& [pid, name] : processes_of_session(run.pid()))
      names.insert(name);
    for (const char* name : {"reaped_run", "Xvfb", "timeout", "ctest", "sleep"})
      EXPECT_EQ(1u, names.count(name)) << name;
    stop(run, c.kind);
    int status = -1;
    EXPECT_TRUE(wait_until([&] { return run.ended(&status); })) << run.output();
    EXPECT_EQ(c.status, status) << run.output();
    const std::map<pid_t, std::string> left = processes_of_session(run.pid());
    for (const auto& [pid, name] : left)
      ADD_FAILURE() << name << " " << pid << " still runs";
    for (const auto& entry : std::filesystem::directory_iterator(shared.path()))
      ADD_FAILURE() << entry.path() << " is left";
  }
}

}  // namespace
