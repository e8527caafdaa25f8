// The guard of the test run's scripts (tools/stoppable_run.sh), run by bash
// from the script it sources: a stop (HUP, INT, QUIT or TERM) reaches what
// the guarded shell started as TERM, even when it came before that was
// started; the guard returns only once that has ended, however many stops
// come meanwhile, with the status of the first stop; and the shell's own
// handlers of the stops are back afterwards.
#include "child_process.h"
#include "process_table.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const std::string script = TAVLIN_SOURCE_DIR "/tools/stoppable_run.sh";

// bash with the script sourced, running `commands` with `dir` as $1; the
// stops taken as from a terminal even where this test runs with some of
// them ignored, which bash could not trap.
child_process_options guarded_shell(const temp_dir& dir, const std::string& commands)
{
  child_process_options options;
  options.arguments = {"/usr/bin/env", "--default-signal=HUP,INT,QUIT,TERM", "/bin/bash", "-c",
                       "set -euo pipefail; source \"$0\"; " + commands, script, dir.path()};
  options.stdout_path = dir.file("out");
  options.stderr_path = dir.file("err");
  return options;
}

// The shell notes on standard error when the guard returned while the
// command it waited for still ran.
const std::string note_if_still_running =
    "if kill -0 \"$(cat \"$1/pid\")\" 2>/dev/null; then echo 'the guard returned while the command ran' >&2; fi; ";

// Stops that keep coming while the command takes its time to end on TERM
// (it waits for the test to let it go): the guard still returns only once
// the command has ended, and with the first stop's status. A wait that a
// stop ends early would otherwise be taken, now and then, for the command's
// end.
TEST(StoppableRun, StopsThatKeepComingDoNotEndTheWaitBeforeTheCommand)
{
  // Each round gives the stops another chance to fall between two waits.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    temp_dir dir;
    ASSERT_EQ(0, mkfifo(dir.file("release").c_str(), 0600));
    // The command, told to end (it notes that), ends only once the test
    // writes to `release`; further TERMs are ignored meanwhile.
    write_file(dir.file("command"), "trap 'trap \"\" TERM; kill $!; echo >\"$1/told\"; read -r _ <\"$1/release\"; "
                                    "exit 0' TERM\n"
                                    "sleep 1000 &\n"
                                    "echo $$ >\"$1/pid\"\n"
                                    "wait\n");
    child_process bash(guarded_shell(dir, "status=0; stoppable_run bash \"$1/command\" \"$1\" || status=$?; " +
                                              note_if_still_running + "exit \"$status\""));
    ASSERT_TRUE(wait_until([&] {
      const std::string pid = read_file(dir.file("pid"));
      return !pid.empty() && pid.back() == '\n';
    }));
    ASSERT_EQ(0, kill(bash.pid(), SIGHUP));
    // The first stop has been taken when the command is told.
    ASSERT_TRUE(wait_until([&] { return !read_file(dir.file("told")).empty(); }));
    for (int stop = 0; stop < 20000; ++stop)
      kill(bash.pid(), SIGTERM);
    EXPECT_TRUE(wait_until([&] {
      const int release = open(dir.file("release").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (release < 0)
        return false;
      const bool written = write(release, "\n", 1) == 1;
      close(release);
      return written;
    })) << "the command never waited for its release";
    int status = -1;
    EXPECT_TRUE(bash.wait(&status));
    EXPECT_EQ(128 + SIGHUP, status);
    EXPECT_EQ("", read_file(dir.file("err")));
  }
}

// A stop that comes before the guarded function has started its command
// (here the function stops itself first) reaches the command as soon as
// it is started: the guard does not wait for a command that was never told.
TEST(StoppableRun, AStopBeforeTheCommandStartedReachesItOnceStarted)
{
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    temp_dir dir;
    child_process bash(guarded_shell(
        dir, "stopped_first() { kill -" + std::to_string(signal) +
                 " $BASHPID; sleep 1000 & echo $! >\"$1/pid\"; stop_started $!; stop_wait $!; }; "
                 "status=0; stop_guarded stopped_first \"$1\" || status=$?; " +
                 note_if_still_running + "exit \"$status\""));
    int status = -1;
    EXPECT_TRUE(bash.wait(&status)) << "the command was never stopped";
    EXPECT_EQ(128 + signal, status);
    EXPECT_EQ("", read_file(dir.file("err")));
    std::string pid = read_file(dir.file("pid"));
    if (!pid.empty() && !process_gone(std::stoi(pid)))
      kill(std::stoi(pid), SIGKILL);
  }
}

// The shell's own handlers of the stops, and a stop's default action, are
// as they were once the guard has returned.
TEST(StoppableRun, TheShellsOwnHandlersAreBackAfterwards)
{
  temp_dir dir;
  child_process bash(guarded_shell(dir, "trap 'echo own' HUP; trap '' QUIT; stoppable_run true; trap -p HUP INT QUIT TERM"));
  int status = -1;
  EXPECT_TRUE(bash.wait(&status));
  EXPECT_EQ(0, status);
  EXPECT_EQ("trap -- 'echo own' SIGHUP\ntrap -- '' SIGQUIT\n", read_file(dir.file("out")));
  EXPECT_EQ("", read_file(dir.file("err")));
}

struct lost_output_case {
  const char* name;
  const char* pipe_signal;  // how the shell is started taking PIPE, as env's option
  const char* write;        // the guarded function's write
};

// A write of the guarded shell that nobody reads any more (its standard
// output a pipe whose reader has gone, as behind a `| head` that has quit)
// is a stop: what the shell started gets TERM, and the guard returns 141
// once it has ended. Where the shell ignores PIPE, the write only fails,
// and the function says so itself.
TEST(StoppableRun, AWriteThatNobodyReadsIsAStop)
{
  const lost_output_case cases[] = {
      {"PIPE taken", "--default-signal=PIPE", "echo lost 2>/dev/null"},
      {"PIPE ignored", "--ignore-signal=PIPE", "echo lost 2>/dev/null || stop_output_lost"},
  };
  for (const lost_output_case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    child_process_options options =
        guarded_shell(dir, std::string("written() { sleep 1000 & echo $! >\"$1/pid\"; stop_started $!; ") + c.write +
                               "; stop_wait $!; }; status=0; stop_guarded written \"$1\" || status=$?; " +
                               note_if_still_running + "exit \"$status\"");
    // Standard output a pipe whose reader has gone.
    options.arguments.insert(options.arguments.begin() + 1,
                             {c.pipe_signal, "/bin/bash", "-c", "exec > >(:); wait $!; exec \"$@\"", "bash",
                              "/usr/bin/env"});
    child_process bash(options);
    int status = -1;
    EXPECT_TRUE(bash.wait(&status)) << "the write stopped nothing";
    EXPECT_EQ(128 + SIGPIPE, status);
    EXPECT_EQ("", read_file(dir.file("err")));
    const std::string pid = read_file(dir.file("pid"));
    if (!pid.empty() && !process_gone(std::stoi(pid))) {
      ADD_FAILURE() << "the command still runs";
      kill(std::stoi(pid), SIGKILL);
    }
  }
}

// A stop that the shell was started ignoring (INT and QUIT reach a command
// started in the background of a script so) stays ignored once a guard has
// returned, however many guards come: un-ignored, a Ctrl-C would end the
// shell in a later wait without a word and leave its commands running.
TEST(StoppableRun, AStopTheShellIgnoresStaysIgnoredAfterwards)
{
  temp_dir dir;
  child_process_options options;
  options.arguments = {"/usr/bin/env", "--ignore-signal=INT,QUIT", "/bin/bash", "-c",
                       "set -euo pipefail; source \"$0\"; stoppable_run true; stoppable_run true; "
                       "trap -p INT QUIT; grep '^SigIgn:' /proc/$$/status; true",
                       script};
  options.stdout_path = dir.file("out");
  options.stderr_path = dir.file("err");
  child_process bash(options);
  int status = -1;
  EXPECT_TRUE(bash.wait(&status));
  EXPECT_EQ(0, status);
  const std::string out = read_file(dir.file("out"));
  EXPECT_EQ(0u, out.find("trap -- '' SIGINT\ntrap -- '' SIGQUIT\nSigIgn:")) << out;
  // INT, the second bit of the mask, is still ignored by the system.
  const std::string mask = out.substr(out.find_last_of(" \t") + 1);
  EXPECT_TRUE(std::stoull(mask, nullptr, 16) & (1ull << (SIGINT - 1))) << out;
  EXPECT_EQ("", read_file(dir.file("err")));
}

}  // namespace
