// time_limit, the time limit of the whole-program runs: it passes the
// command's status on; when the time runs out or a stop comes, the command's
// whole process group gets TERM (KILL, should the command outlast it), and
// it returns only once the command has ended, even when the stop came just
// as the command was being started.
// Each run here is a session of its own, so that all of it can be found.
#include "child_process.h"
#include "preloaded_library.h"
#include "temp_dir.h"
#include "terminal_session.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string program = TAVLIN_BINARY_DIR "/tools/time_limit";

// time_limit with `arguments` after it, in a session of its own, its
// standard error in `dir`.
child_process_options limited_run(const temp_dir& dir, const std::vector<std::string>& arguments,
                                  const std::map<std::string, std::string>& environment = {})
{
  child_process_options options;
  options.arguments = {"/usr/bin/setsid", program};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.set_environment = environment;
  options.stderr_path = dir.file("err");
  return options;
}

// What still runs of the run's session, named; a failed case leaves none of
// it to the tests after it.
std::string still_running(pid_t session)
{
  std::string names;
  for (const auto& [pid, name] : processes_of_session(session)) {
    names += name + " ";
    kill(pid, SIGKILL);
  }
  return names;
}

struct status_case {
  const char* name;
  const char* seconds;
  const char* command;
  int status;
  const char* err;
};

// The command's own status, or 124 when it still ran once its time was
// over: the command has ended, and been waited for, by then.
TEST(TimeLimit, TheStatusIsTheCommandsOr124WhenItsTimeRanOut)
{
  const status_case cases[] = {
      {"passed", "1000", "exit 0", 0, ""},
      {"failed", "1000", "exit 5", 5, ""},
      {"ended by a signal", "1000", "kill -TERM $$", 128 + SIGTERM, ""},
      {"out of time", "1", "exec sleep 1000", 124, "time_limit: the command still ran after 1 s: it is stopped\n"},
      {"out of time and deaf to TERM", "1", "trap '' TERM; exec sleep 1000", 124,
       "time_limit: the command still ran after 1 s: it is stopped\n"
       "time_limit: the command still ran 5 s after its TERM: it is killed\n"},
  };
  for (const status_case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    child_process run(limited_run(dir, {c.seconds, "/bin/sh", "-c", c.command}));
    int status = -1;
    EXPECT_TRUE(run.wait(&status));
    EXPECT_EQ(c.status, status);
    EXPECT_EQ(c.err, read_file(dir.file("err")));
    EXPECT_EQ("", still_running(run.pid()));
  }
}

// A stop (TERM, HUP, INT, QUIT) reaches the command and what it started in
// its group, and the run ends with the command's status.
TEST(TimeLimit, AStopEndsTheCommandsWholeGroup)
{
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    temp_dir dir;
    child_process run(limited_run(dir, {"1000", "/bin/sh", "-c", "sleep 1000 & echo started >\"$0\"; wait",
                                        dir.file("started")}));
    ASSERT_TRUE(wait_until([&] { return !read_file(dir.file("started")).empty(); }));
    ASSERT_EQ(0, kill(run.pid(), signal));
    int status = -1;
    EXPECT_TRUE(run.wait(&status));
    EXPECT_EQ(128 + SIGTERM, status);
    EXPECT_EQ("", read_file(dir.file("err")));
    // What the command started is not this program's to wait for: it is
    // gone a little later.
    EXPECT_TRUE(wait_until([&] { return processes_of_session(run.pid()).empty(); }));
    EXPECT_EQ("", still_running(run.pid()));
  }
}

// A stop that comes just as the command has been started, before its number
// is noted (here the program stops itself right after its fork), still ends
// the command, and the run returns only once it has.
TEST(TimeLimit, AStopAsTheCommandIsStartedStillEndsIt)
{
  temp_dir dir;
  std::map<std::string, std::string> environment = environment_preloading(TAVLIN_STOP_AFTER_FORK);
  environment["TAVLIN_STOP_AFTER_FORK"] = "time_limit";
  child_process run(limited_run(dir, {"1000", "/bin/sleep", "1000"}, environment));
  int status = -1;
  EXPECT_TRUE(run.wait(&status)) << "the stop was lost";
  EXPECT_EQ(128 + SIGTERM, status);
  EXPECT_EQ("", read_file(dir.file("err")));
  EXPECT_EQ("", still_running(run.pid()));
}

struct refused_case {
  const char* name;
  const char* seconds;  // null: none
  bool with_command;
};

// Arguments it cannot take: it says how it is used and runs nothing.
TEST(TimeLimit, ArgumentsItCannotTakeAreRefused)
{
  const refused_case cases[] = {
      {"nothing", nullptr, false},
      {"no command", "10", false},
      {"no time", "0", true},
      {"a sign", "+10", true},
      {"not a number", "10s", true},
      {"more than a year", "31622401", true},
      {"past any number", "99999999999999999999999", true},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    std::vector<std::string> arguments;
    if (c.seconds)
      arguments.push_back(c.seconds);
    if (c.with_command)
      arguments.insert(arguments.end(), {"/usr/bin/touch", dir.file("ran")});
    child_process run(limited_run(dir, arguments));
    int status = -1;
    EXPECT_TRUE(run.wait(&status));
    EXPECT_EQ(2, status);
    EXPECT_EQ("usage: time_limit SECONDS COMMAND [ARG...] (SECONDS from 1 to 31622400)\n",
              read_file(dir.file("err")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ran")));
  }
}

}  // namespace
