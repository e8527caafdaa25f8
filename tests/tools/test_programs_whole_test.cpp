// The whole-program runs of build.sh, run by bash from the script it
// sources, over a build folder of stand-in test programs: each test program
// runs twice, in its written order and shuffled with the fixed seed, each
// run on an X display; a run that fails fails the whole and shows its
// output; other programs of the folder are not run. A stop ends every run
// and waits for it.
#include "child_process.h"
#include "fifo_reading.h"
#include "preloaded_library.h"
#include "process_table.h"
#include "temp_dir.h"
#include "terminal_session.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <map>
#include <set>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string script = TAVLIN_SOURCE_DIR "/tools/test_programs_whole.sh";

class TestProgramsWhole : public ::testing::Test {
protected:
  // The runs' time limit is the build folder's own.
  TestProgramsWhole()
  {
    std::filesystem::create_directories(build.path() + "/tools");
    std::filesystem::create_symlink(TAVLIN_BINARY_DIR "/tools/time_limit", build.file("tools/time_limit"));
  }

  // A stand-in program at `relative` under the build folder: it notes its
  // name, arguments and display, and fails (saying so) when its arguments
  // are `failing_arguments`.
  void program(const std::string& relative, const std::string& failing_arguments = "-")
  {
    const std::string path = build.path() + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file(path, "#!/bin/sh\n"
                     "echo \"$(basename \"$0\") [$*] ${DISPLAY:+display}\" >>'" +
                         notes.file("runs") +
                         "'\n"
                         "[ \"$*\" != '" +
                         failing_arguments + "' ] || { echo 'a test failed here'; exit 1; }\n");
    chmod(path.c_str(), 0755);
  }

  // A stand-in program that notes that it runs and then blocks.
  void blocking_program(const std::string& relative)
  {
    const std::string path = build.path() + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file(path, "#!/bin/sh\necho started >>'" + notes.file("runs") + "'\nexec sleep 1000\n");
    chmod(path.c_str(), 0755);
  }

  // `pipe_signal`: how the shell takes PIPE, as env's option.
  child_process_options whole_options(const char* pipe_signal = "--default-signal=PIPE") const
  {
    child_process_options options;
    // As build.sh runs it: any failed command ends the shell. The stops are
    // taken as from a terminal even when this test runs where some are
    // ignored (INT and QUIT in a test run started in the background), which
    // bash could not trap.
    options.arguments = {"/usr/bin/env", "--default-signal=HUP,INT,QUIT,TERM", pipe_signal, "/bin/bash", "-c",
                         "set -euo pipefail; source \"$0\"; test_programs_whole \"$1\" 3", script, build.path()};
    options.unset_environment = {"TEST_SHUFFLE_SEED"};
    options.stdout_path = notes.file("out");
    options.stderr_path = notes.file("err");
    return options;
  }

  // The runs' status; their output in `out`.
  int run_whole()
  {
    child_process bash(whole_options());
    int status = -1;
    EXPECT_TRUE(bash.wait(&status, std::chrono::seconds(120)));
    out = read_file(notes.file("out"));
    return status;
  }

  // The runs noted, sorted.
  std::vector<std::string> runs() const
  {
    std::istringstream in(read_file(notes.file("runs")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // The names of the logs kept in the build folder.
  std::set<std::string> kept_logs() const
  {
    std::set<std::string> logs;
    std::error_code absent;
    for (const auto& entry : std::filesystem::directory_iterator(build.path() + "/whole-run-logs", absent))
      logs.insert(entry.path().filename().string());
    return logs;
  }

  temp_dir build, notes;
  std::string out;
};

TEST_F(TestProgramsWhole, EveryTestProgramRunsInItsWrittenOrderAndShuffled)
{
  program("tests/base/base_tests");
  program("tests/client/app/app_uitests");
  program("tests/client/app/probe");
  program("bench/frame_bench");
  EXPECT_EQ(0, run_whole()) << out << read_file(notes.file("err"));
  const std::vector<std::string> expected = {
      "app_uitests [--gtest_shuffle --gtest_random_seed=1] display",
      "app_uitests [] display",
      "base_tests [--gtest_shuffle --gtest_random_seed=1] display",
      "base_tests [] display",
  };
  EXPECT_EQ(expected, runs());
  EXPECT_EQ(0u, out.find("Running each of the 2 test programs whole, in its written order and shuffled, 3 at a time.\n"))
      << out;
  EXPECT_EQ(std::string::npos, out.find("FAILED")) << out;
}

TEST_F(TestProgramsWhole, ARunThatFailsFailsTheWholeAndShowsItsOutput)
{
  program("tests/base/base_tests");
  program("tests/client/app/app_tests", "--gtest_shuffle --gtest_random_seed=1");
  EXPECT_NE(0, run_whole());
  EXPECT_EQ(4u, runs().size());
  EXPECT_NE(std::string::npos, out.find("whole run FAILED: app_tests (shuffled)\na test failed here\n")) << out;
  EXPECT_NE(std::string::npos, out.find("whole run passed: app_tests (written)")) << out;
  EXPECT_NE(std::string::npos, out.find("whole run passed: base_tests (shuffled)")) << out;
}

// A failed run shows what failed among whatever the program logged: the
// failing test's name, its assertion and its end, and the path of its whole
// log, kept in the build folder (the test run's temporary directory goes).
TEST_F(TestProgramsWhole, AFailedRunShowsItsFailingTestsAndKeepsItsWholeLog)
{
  const std::string log = "[==========] Running 3 tests from 1 test suite.\n"
                          "[ RUN      ] Suite.Passes\n"
                          "noise of a passing test\n"
                          "[       OK ] Suite.Passes (0 ms)\n"
                          "[ RUN      ] Suite.Fails\n"
                          "noise before the assertion\n"
                          "/src/tests/a_test.cpp:12: Failure\n"
                          "Expected equality of these values:\n"
                          "  1\n"
                          "  2\n"
                          "[  FAILED  ] Suite.Fails (3 ms)\n";
  std::string noise;
  for (int i = 0; i < 200; ++i)
    noise += "a log line of the program\n";
  write_file(notes.file("log"), noise + log + noise + "[  FAILED  ] 1 test, listed below:\n");
  const std::string path = build.path() + "/tests/app/app_tests";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  write_file(path, "#!/bin/sh\ncat '" + notes.file("log") + "'\nexit 1\n");
  chmod(path.c_str(), 0755);
  program("tests/base/base_tests");

  EXPECT_NE(0, run_whole());
  const std::string kept = build.path() + "/whole-run-logs/app_tests.written.log";
  EXPECT_NE(std::string::npos, out.find("whole run FAILED: app_tests (written)\n"
                                        "[ RUN      ] Suite.Fails\n"
                                        "/src/tests/a_test.cpp:12: Failure\n"
                                        "Expected equality of these values:\n"
                                        "  1\n"
                                        "  2\n"
                                        "[  FAILED  ] Suite.Fails (3 ms)\n"
                                        "whole log: " + kept + "\n"))
      << out;
  EXPECT_EQ(std::string::npos, out.find("noise")) << out;
  EXPECT_EQ(std::string::npos, out.find("a log line")) << out;
  EXPECT_EQ(noise + log + noise + "[  FAILED  ] 1 test, listed below:\n", read_file(kept));
  // Only the failed runs' logs are kept.
  std::set<std::string> logs;
  for (const auto& entry : std::filesystem::directory_iterator(build.path() + "/whole-run-logs"))
    logs.insert(entry.path().filename().string());
  EXPECT_EQ((std::set<std::string>{"app_tests.shuffled.log", "app_tests.written.log"}), logs);
}

// A program that ends inside a test (a crash, a time-out) shows that test
// and its last lines; one that fails outside its tests shows its last lines.
TEST_F(TestProgramsWhole, AFailedRunOutsideAFinishedTestShowsItsLastLines)
{
  std::string lines;
  for (int i = 1; i <= 40; ++i)
    lines += "line " + std::to_string(i) + "\n";
  write_file(notes.file("crash"), "[ RUN      ] Suite.Crashes\n" + lines);
  write_file(notes.file("after"), "[ RUN      ] Suite.Passes\n[       OK ] Suite.Passes (0 ms)\n" + lines);
  for (const char* name : {"crash", "after"}) {
    const std::string path = build.path() + "/tests/" + name + "_tests";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file(path, "#!/bin/sh\ncat '" + notes.file(name) + "'\nexit 1\n");
    chmod(path.c_str(), 0755);
  }
  std::string last_lines;
  for (int i = 11; i <= 40; ++i)
    last_lines += "line " + std::to_string(i) + "\n";

  EXPECT_NE(0, run_whole());
  EXPECT_NE(std::string::npos, out.find("whole run FAILED: crash_tests (written)\n[ RUN      ] Suite.Crashes\n" +
                                        last_lines + "(the program ended inside Suite.Crashes)\nwhole log: "))
      << out;
  EXPECT_NE(std::string::npos, out.find("whole run FAILED: after_tests (written)\n" + last_lines + "whole log: ")) << out;
  EXPECT_EQ(std::string::npos, out.find("line 10\n")) << out;
}

// When every run passed, no log is kept.
TEST_F(TestProgramsWhole, PassedRunsKeepNoLog)
{
  program("tests/base/base_tests");
  EXPECT_EQ(0, run_whole()) << out;
  EXPECT_FALSE(std::filesystem::exists(build.path() + "/whole-run-logs"));
}

// Every process that descends from `ancestor` now, with its name.
std::map<pid_t, std::string> descendants_of(pid_t ancestor)
{
  const std::map<pid_t, process_entry> processes = processes_now();
  std::map<pid_t, std::string> found;
  for (const auto& [pid, process] : processes) {
    for (pid_t up = process.parent; up > 1 && processes.count(up); up = processes.at(up).parent) {
      if (up == ancestor) {
        found[pid] = process.name;
        break;
      }
    }
  }
  return found;
}

// A stop while the programs run, by TERM, by INT (a Ctrl-C), by QUIT (a
// Ctrl-\) or by HUP (the terminal closed): the runner ends every process it
// started (the programs, their time limits, their displays, the runs'
// shells) and waits for them before it returns 128 + the signal's number,
// printing nothing after its opening line.
TEST_F(TestProgramsWhole, AStopEndsEveryRunAndWaitsForIt)
{
  for (const int signal : {SIGTERM, SIGINT, SIGQUIT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove(notes.file("runs"));
    blocking_program("tests/base/base_tests");
    child_process bash(whole_options());
    ASSERT_TRUE(wait_until([&] { return runs().size() == 2; })) << read_file(notes.file("err"));
    // Waited for: a stand-in program is named `sleep` only once it has
    // replaced itself with it, a little after it noted its run.
    std::map<pid_t, std::string> started;
    std::multiset<std::string> kinds;
    wait_until([&] {
      started = descendants_of(bash.pid());
      kinds.clear();
      for (const auto& [pid, name] : started)
        kinds.insert(name);
      return kinds.count("Xvfb") == 2 && kinds.count("time_limit") == 2 && kinds.count("sleep") == 2;
    });
    EXPECT_EQ(2u, kinds.count("Xvfb"));
    EXPECT_EQ(2u, kinds.count("time_limit"));
    EXPECT_EQ(2u, kinds.count("sleep"));
    ASSERT_EQ(0, kill(bash.pid(), signal));
    int status = -1;
    EXPECT_TRUE(bash.wait(&status));
    EXPECT_EQ(128 + signal, status);
    for (const auto& [pid, name] : started) {
      const bool gone = process_gone(pid);
      EXPECT_TRUE(gone) << name << " " << pid << " still runs";
      // A failed stop leaves nothing to the tests after this one.
      if (!gone)
        kill(pid, SIGKILL);
    }
    EXPECT_EQ("Running each of the 1 test programs whole, in its written order and shuffled, 3 at a time.\n",
              read_file(notes.file("out")));
    EXPECT_EQ("", read_file(notes.file("err")));
  }
}

// Each run's result is printed as the run ends, while others still run: the
// phase is not silent for as long as its slowest program.
TEST_F(TestProgramsWhole, EachResultIsPrintedAsItsRunEnds)
{
  blocking_program("tests/a/blocks_tests");
  program("tests/b/quick_tests");
  child_process bash(whole_options());
  EXPECT_TRUE(wait_until([&] {
    const std::string so_far = read_file(notes.file("out"));
    return so_far.find("whole run passed: quick_tests (written)\n") != std::string::npos &&
           so_far.find("whole run passed: quick_tests (shuffled)\n") != std::string::npos;
  })) << read_file(notes.file("out"));
  EXPECT_TRUE(bash.running());
  ASSERT_EQ(0, kill(bash.pid(), SIGTERM));
  int status = -1;
  EXPECT_TRUE(bash.wait(&status));
  EXPECT_EQ(128 + SIGTERM, status);
}

// A stop keeps the logs of the runs that failed before it (their results
// name them) and no other: not those of runs that passed, nor those of the
// runs it ended.
TEST_F(TestProgramsWhole, AStopKeepsTheLogsOfTheRunsThatFailedAndNoOther)
{
  blocking_program("tests/a/blocks_tests");
  program("tests/b/fails_tests", "");
  program("tests/c/passes_tests");
  child_process bash(whole_options());
  // blocks (both orders) and fails (written) start first; then fails
  // (shuffled) and passes in the place of those that end.
  EXPECT_TRUE(wait_until([&] {
    const std::string so_far = read_file(notes.file("out"));
    return so_far.find("whole run FAILED: fails_tests (written)\n") != std::string::npos &&
           so_far.find("whole run passed: fails_tests (shuffled)\n") != std::string::npos;
  })) << read_file(notes.file("out"));
  ASSERT_EQ(0, kill(bash.pid(), SIGTERM));
  int status = -1;
  EXPECT_TRUE(bash.wait(&status));
  EXPECT_EQ(128 + SIGTERM, status);
  EXPECT_EQ((std::set<std::string>{"fails_tests.written.log"}), kept_logs());
}

// A stop that reaches a run's time limit just as it has started the program
// (here the time limit stops itself right after its fork, before it can
// note the program's number) still ends the program: the run fails, and
// nothing of it runs on once the runner has returned. The runner runs in a
// session of its own, so that all it started can be found.
TEST_F(TestProgramsWhole, AStopAsATimeLimitStartsItsProgramStillEndsTheProgram)
{
  blocking_program("tests/base/base_tests");
  child_process_options options = whole_options();
  options.arguments.insert(options.arguments.begin(), "/usr/bin/setsid");
  options.set_environment = environment_preloading(TAVLIN_STOP_AFTER_FORK);
  options.set_environment["TAVLIN_STOP_AFTER_FORK"] = "time_limit";
  child_process bash(options);
  int status = -1;
  EXPECT_TRUE(bash.wait(&status)) << "a run went on";
  EXPECT_EQ(1, status);
  out = read_file(notes.file("out"));
  EXPECT_NE(std::string::npos, out.find("whole run FAILED: base_tests (written)\n")) << out;
  EXPECT_NE(std::string::npos, out.find("whole run FAILED: base_tests (shuffled)\n")) << out;
  for (const auto& [pid, name] : processes_of_session(bash.pid())) {
    ADD_FAILURE() << name << " " << pid << " still runs";
    kill(pid, SIGKILL);
  }
}

struct unread_case {
  const char* name;
  const char* pipe_signal;  // how the shell takes PIPE, as env's option
  const char* failing_arguments;
  std::set<std::string> logs;  // kept
};

// Output that nobody reads any more (a `| sed '/Running each/q'`): the first
// result that cannot be written stops the phase, which ends every run and
// returns 141, keeping only the log of a run that failed, whether the shell
// takes PIPE or ignores it.
TEST_F(TestProgramsWhole, OutputThatNobodyReadsStopsThePhaseAtItsFirstResult)
{
  const unread_case cases[] = {
      {"passed, PIPE taken", "--default-signal=PIPE", "-", {}},
      {"passed, PIPE ignored", "--ignore-signal=PIPE", "-", {}},
      {"failed", "--default-signal=PIPE", "", {"waits_tests.written.log"}},
  };
  for (const unread_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(build.path() + "/tests");
    std::filesystem::remove_all(build.path() + "/whole-run-logs");
    std::filesystem::remove(notes.file("out"));
    std::filesystem::remove(notes.file("release"));
    ASSERT_EQ(0, mkfifo(notes.file("out").c_str(), 0600));
    ASSERT_EQ(0, mkfifo(notes.file("release").c_str(), 0600));
    // Its written run waits for the test to let it go, then ends; its
    // shuffled one blocks until it is stopped.
    const std::string path = build.path() + "/tests/waits_tests";
    std::filesystem::create_directories(build.path() + "/tests");
    write_file(path, "#!/bin/sh\n"
                     "[ \"$*\" = '' ] || exec sleep 1000\n"
                     "read -r _ <'" + notes.file("release") + "'\n"
                     "[ \"$*\" != '" + std::string(c.failing_arguments) + "' ] || exit 1\n");
    chmod(path.c_str(), 0755);
    child_process bash(whole_options(c.pipe_signal));
    // Read up to the opening line, then no more.
    std::string read_so_far;
    ASSERT_TRUE(read_fifo_until(
        notes.file("out"), [](const std::string& read) { return read.find('\n') != std::string::npos; },
        &read_so_far));
    EXPECT_EQ("Running each of the 1 test programs whole, in its written order and shuffled, 3 at a time.\n",
              read_so_far);
    const int release = open(notes.file("release").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(release, 0);
    EXPECT_EQ(1, write(release, "\n", 1));
    int status = -1;
    EXPECT_TRUE(bash.wait(&status));
    close(release);
    EXPECT_EQ(128 + SIGPIPE, status);
    EXPECT_EQ(c.logs, kept_logs());
    EXPECT_EQ("", read_file(notes.file("err")));
  }
}

}  // namespace
