// reaped_run, the test run's wrapper that returns only when everything its
// command started is gone: it passes the command's status on, ends and reaps
// what the command left running, naming each and failing the run, and passes
// a stop on to the command (its parent's end is one, and, when asked, so is
// the end of the reading of its output).
#include "child_process.h"
#include "let_go.h"
#include "preloaded_library.h"
#include "process_table.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace {

const std::string program = TAVLIN_BINARY_DIR "/tools/reaped_run";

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

// A failed case leaves nothing running to the tests after it.
void end_if_there(pid_t pid)
{
  if (!process_gone(pid))
    kill(pid, SIGKILL);
}

struct outcome {
  bool ended = false;  // within the wait
  int status = -1;
  std::string err;
};

// reaped_run with `command` after it, standard error in `dir`; with
// `stderr_closed_pipe`, standard error is a pipe whose reader has gone
// instead. It is started as from a shell, with SIGPIPE's default handling,
// which this test program may have set aside (its network code ignores it).
outcome run_reaped(const temp_dir& dir, const std::vector<std::string>& command,
                   const std::map<std::string, std::string>& environment = {}, bool stderr_closed_pipe = false)
{
  child_process_options options;
  options.arguments = {"/usr/bin/env", "--default-signal=PIPE"};
  if (stderr_closed_pipe) {
    for (const char* argument : {"/bin/bash", "-c", "exec 2> >(:); wait $!; exec \"$@\"", "bash"})
      options.arguments.push_back(argument);
  }
  options.arguments.push_back(program);
  options.arguments.insert(options.arguments.end(), command.begin(), command.end());
  options.set_environment = environment;
  options.stderr_path = dir.file("err");
  child_process run(options);
  outcome result;
  result.ended = run.wait(&result.status);
  result.err = read_file(dir.file("err"));
  return result;
}

// Shell that waits until the process just started in the background has
// become `sleep`, so that it is named as such: until then it is a copy of
// the shell. (Bounded, should it never get there.)
const std::string sleep_started =
    "n=0; until [ \"$(cat /proc/$!/comm 2>/dev/null)\" = sleep ] || [ $((n += 1)) -gt 100000 ]; do :; done; ";

std::string ended_line(pid_t pid, const std::string& quoted_name)
{
  return "reaped_run: ended process " + std::to_string(pid) + " '" + quoted_name + "': it was left running\n";
}

// reaped_run --stop-when-output-unread with `command` after it, its standard
// output the named pipe `out` in `dir` (made here; the test reads it), its
// standard error the file `err`.
child_process_options output_watched(const temp_dir& dir, const std::vector<std::string>& command)
{
  EXPECT_EQ(0, mkfifo(dir.file("out").c_str(), 0600));
  child_process_options options;
  options.arguments = {program, "--stop-when-output-unread"};
  options.arguments.insert(options.arguments.end(), command.begin(), command.end());
  options.stdout_path = dir.file("out");
  options.stderr_path = dir.file("err");
  return options;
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
      {"sleep 0 & wait; exit 0", 0},
      // The command handles SIGPIPE as it would without reaped_run.
      {"kill -PIPE $$", 128 + SIGPIPE},
  };
  for (const status_case& c : cases) {
    SCOPED_TRACE(c.command);
    temp_dir dir;
    const outcome result = run_reaped(dir, {"/bin/sh", "-c", c.command});
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(c.status, result.status);
    EXPECT_EQ("", result.err);
  }
}

struct left_case {
  const char* name;
  std::string start;        // shell that starts the process left running
  int command_status;       // the command's own
  const char* quoted_name;  // the left process's name as reported
  bool stderr_closed_pipe;  // standard error a pipe whose reader has gone: nothing is read
};

// The command ends and leaves a process running (a test server whose test
// program ended, say): reaped_run ends it, and reaps it, before it returns,
// names it on standard error (its bytes quoted: the tests name their
// processes) and fails the run unless the command failed already. The write
// to a standard error that nobody reads any more does not stop it.
TEST(ReapedRun, WhatTheCommandLeftRunningIsEndedNamedAndFailsTheRun)
{
  const left_case cases[] = {
      {"passed", "sleep 1000 & ", 0, "sleep 1000", false},
      {"failed", "sleep 1000 & ", 3, "sleep 1000", false},
      {"odd name", "exec -a $'odd\\tname\\e\\n\\\\' sleep 1000 & ", 0, "odd\\x09name\\x1b\\x0a\\x5c 1000", false},
      {"standard error a closed pipe", "sleep 1000 & ", 0, "", true},
  };
  for (const left_case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    const outcome result =
        run_reaped(dir,
                   {"/bin/bash", "-c",
                    c.start + sleep_started + "echo $! >\"$0\"; exit " + std::to_string(c.command_status),
                    dir.file("left")},
                   {}, c.stderr_closed_pipe);
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(c.command_status != 0 ? c.command_status : 1, result.status);
    const pid_t left = noted_pid(dir.file("left"));
    EXPECT_EQ(c.stderr_closed_pipe ? "" : ended_line(left, c.quoted_name), result.err);
    EXPECT_TRUE(process_gone(left));
    end_if_there(left);
  }
}

// A process left behind that does not end on TERM gets KILL ten seconds
// later, however the time of day moves meanwhile (here it is set back a
// day): the wait is measured on a clock that only goes forward.
TEST(ReapedRun, WhatDoesNotEndOnTermIsKilledWhenTheClockIsSetBack)
{
  temp_dir dir;
  const outcome result = run_reaped(dir,
                                    {"/usr/bin/env", "-u", "LD_PRELOAD", "/bin/sh", "-c",
                                     "(trap '' TERM; exec sleep 1000) & " + sleep_started + "echo $! >\"$0\"",
                                     dir.file("left")},
                                    environment_preloading(TAVLIN_WALL_CLOCK_SET_BACK));
  EXPECT_TRUE(result.ended) << "still waiting";
  const pid_t left = noted_pid(dir.file("left"));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(ended_line(left, "sleep 1000") + "reaped_run: killed process " + std::to_string(left) +
                " 'sleep 1000': it did not end on TERM\n",
            result.err);
  end_if_there(left);
}

// `text` without the lines a sanitizer build's runtime adds ("==<pid>==..."):
// without /proc it can neither read its options nor run its leak check, and
// says so on standard error.
static std::string without_sanitizer_lines(const std::string& text)
{
  std::string kept;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    const std::size_t digits = line.find_first_not_of("0123456789", 2);
    const bool from_sanitizer = line.compare(0, 2, "==") == 0 && digits > 2 && digits != std::string::npos &&
                                line.compare(digits, 2, "==") == 0;
    if (!from_sanitizer)
      kept += line;
    start = end;
  }
  return kept;
}

// Where the system does not list a process's children (here: /proc is an
// empty folder), what the command left cannot be found: reaped_run says so
// and fails at once instead of waiting for it for ever.
TEST(ReapedRun, WithoutAListOfChildrenItSaysSoAndFails)
{
  temp_dir dir;
  const std::vector<std::string> without_proc = {
      "/usr/bin/unshare", "--user", "--map-root-user", "--mount", "/bin/sh", "-c",
      "mount -t tmpfs tavlin-no-proc /proc && exec \"$@\"", "sh"};
  child_process_options probe_options;
  probe_options.arguments = without_proc;
  probe_options.arguments.push_back("/bin/true");
  probe_options.stderr_path = dir.file("probe");
  child_process probe(probe_options);
  int probe_status = -1;
  if (!probe.wait(&probe_status) || probe_status != 0)
    GTEST_SKIP() << "no mount namespace can be had here: " << read_file(dir.file("probe"));
  child_process_options options;
  // unshare and the shell become reaped_run: it keeps the number started.
  options.arguments = without_proc;
  for (const std::string& argument : {program, std::string("/bin/sh"), std::string("-c"),
                                      std::string("sleep 1000 & echo $! >\"$0\""), dir.file("left")})
    options.arguments.push_back(argument);
  options.stderr_path = dir.file("err");
  child_process run(options);
  int status = -1;
  EXPECT_TRUE(run.wait(&status)) << "still waiting";
  const pid_t left = noted_pid(dir.file("left"));
  EXPECT_EQ(1, status);
  const std::string self = std::to_string(run.pid());
  EXPECT_EQ("reaped_run: /proc/" + self + "/task/" + self +
                "/children cannot be read (No such file or directory): the processes left running cannot be "
                "found, and are left to the system\n",
            without_sanitizer_lines(read_file(dir.file("err"))));
  end_if_there(left);
}

// A stop while the command runs: the command gets TERM, and what it started,
// left to reaped_run when the command ends, is ended, named and reaped
// before reaped_run returns. Every stop counts: a Ctrl-C, a Ctrl-\, a closed
// terminal, a TERM; the status is the stop's (128 + its number), not the
// command's, which ended on the TERM it got: the shell that started
// reaped_run may have ignored the stop, and then has only this status to
// go by.
TEST(ReapedRun, AStopReachesTheCommandAndWhatItStarted)
{
  for (const int signal : {SIGTERM, SIGINT, SIGQUIT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    temp_dir dir;
    child_process_options options;
    options.arguments = {program, "/bin/sh", "-c",
                         "sleep 1000 & " + sleep_started + "echo $! >\"$0\"; echo $$ >\"$1\"; wait",
                         dir.file("started"), dir.file("command")};
    options.stderr_path = dir.file("err");
    child_process run(options);
    const pid_t command = noted_pid(dir.file("command"));
    const pid_t started = noted_pid(dir.file("started"));
    ASSERT_EQ(0, kill(run.pid(), signal));
    int status = -1;
    EXPECT_TRUE(run.wait(&status));
    EXPECT_EQ(128 + signal, status);
    EXPECT_EQ(ended_line(started, "sleep 1000"), read_file(dir.file("err")));
    for (const pid_t pid : {command, started}) {
      EXPECT_TRUE(process_gone(pid)) << pid;
      end_if_there(pid);
    }
  }
}

struct stop_reached_case {
  const char* name;
  bool to_whole_group;  // as a Ctrl-C reaches every process of the terminal's group; else TERM to reaped_run
  int status;
};

// A stop that reaches what the command started as well (a time limit's TERM
// to its whole group, a Ctrl-C to the terminal's): the command ends at once,
// without waiting for it (as ctest does), and what it started, which took
// the stop too, is still on its way out as reaped_run finds it (a test
// server removing its files). That is not a process left running: it ends
// unnamed, and the status is the stop's. Here it ends only once the command
// has been reaped and the test lets it go.
TEST(ReapedRun, WhatTheStopItselfEndsIsNotLeftRunning)
{
  const stop_reached_case cases[] = {
      {"TERM to reaped_run", false, 128 + SIGTERM},
      {"INT to the whole group", true, 128 + SIGINT},
  };
  for (const stop_reached_case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    ASSERT_EQ(0, mkfifo(dir.file("release").c_str(), 0600));
    // Notes its number once its handler is set; on a stop, notes that, and
    // waits to be let go.
    const std::string on_its_way_out =
        "$SIG{TERM} = $SIG{INT} = sub { open my $t, '>', \"$ARGV[0]/told\"; print $t \"told\\n\"; close $t; "
        "open my $r, '<', \"$ARGV[0]/release\"; <$r>; exit 0 }; "
        "open my $n, '>', \"$ARGV[0]/started\"; print $n \"$$\\n\"; close $n; sleep 1 while 1";
    child_process_options options;
    // In a session of its own, so that its group is reaped_run's and what
    // that started.
    options.arguments = {"/usr/bin/setsid", program, "/bin/sh", "-c",
                         "perl -e \"$1\" \"$0\" & trap 'kill -TERM $!; exit 143' TERM; echo $$ >\"$0/command\"; wait",
                         dir.path(), on_its_way_out};
    options.stderr_path = dir.file("err");
    child_process run(options);
    const pid_t command = noted_pid(dir.file("command"));
    const pid_t started = noted_pid(dir.file("started"));
    ASSERT_EQ(0, c.to_whole_group ? kill(-run.pid(), SIGINT) : kill(run.pid(), SIGTERM));
    EXPECT_TRUE(wait_until([&] { return process_gone(command) && !read_file(dir.file("told")).empty(); }));
    let_go(dir.file("release"));
    int status = -1;
    EXPECT_TRUE(run.wait(&status));
    EXPECT_EQ(c.status, status);
    EXPECT_EQ("", read_file(dir.file("err")));
    for (const pid_t pid : {command, started}) {
      EXPECT_TRUE(process_gone(pid)) << pid;
      end_if_there(pid);
    }
  }
}

// With --stop-when-output-unread, the end of the reading of its standard
// output (a `| head` that has quit) is a stop too: the command gets TERM,
// what it started is ended and named, and the run ends with 141, the
// status of a program ended by a write that nobody read. The command wrote
// nothing meanwhile: the run ends without waiting for it to.
TEST(ReapedRun, WithItsOutputUnreadItStopsTheCommand)
{
  temp_dir dir;
  // Standard output is a pipe that this test reads until the command runs.
  child_process run(output_watched(dir, {"/bin/sh", "-c",
                                         "sleep 1000 & " + sleep_started + "echo $! >\"$0\"; echo $$ >\"$1\"; wait",
                                         dir.file("started"), dir.file("command")}));
  const int reader = open(dir.file("out").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const pid_t command = noted_pid(dir.file("command"));
  const pid_t started = noted_pid(dir.file("started"));
  close(reader);
  int status = -1;
  EXPECT_TRUE(run.wait(&status)) << "still running";
  EXPECT_EQ(128 + SIGPIPE, status);
  EXPECT_EQ("reaped_run: nothing reads standard output any more: the run is stopped\n" +
                ended_line(started, "sleep 1000"),
            read_file(dir.file("err")));
  for (const pid_t pid : {command, started}) {
    EXPECT_TRUE(process_gone(pid)) << pid;
    end_if_there(pid);
  }
}

struct stop_and_loss_case {
  const char* name;
  bool stop_first;  // else the loss, once reaped_run has said so
  int status;
  std::string err;
};

// A stop and the loss of the output's reader both come (a Ctrl-C also ends
// a `| tee` that reads the run): the first decides the status, and a loss
// after a stop is no stop of its own, nor said to be one. The command takes
// its time to end on TERM (until the test lets it go, taking no further TERM
// meanwhile), so that reaped_run looks at its output after both came.
TEST(ReapedRun, OfAStopAndTheLossOfItsOutputTheFirstDecides)
{
  const std::string unread_line = "reaped_run: nothing reads standard output any more: the run is stopped\n";
  const stop_and_loss_case cases[] = {
      {"the stop first", true, 128 + SIGINT, ""},
      {"the loss first", false, 128 + SIGPIPE, unread_line},
  };
  for (const stop_and_loss_case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    ASSERT_EQ(0, mkfifo(dir.file("release").c_str(), 0600));
    child_process run(output_watched(
        dir, {"/bin/bash", "-c",
              "trap 'trap \"\" TERM; kill $!; wait $!; echo >\"$0/told\"; read -r _ <\"$0/release\"; exit 0' TERM; "
              "sleep 1000 & echo $$ >\"$0/command\"; wait",
              dir.path()}));
    const int reader = open(dir.file("out").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const pid_t command = noted_pid(dir.file("command"));
    const auto told = [&] { return !read_file(dir.file("told")).empty(); };
    if (c.stop_first) {
      EXPECT_EQ(0, kill(run.pid(), SIGINT));
      EXPECT_TRUE(wait_until(told));
      close(reader);
    } else {
      close(reader);
      EXPECT_TRUE(wait_until([&] { return read_file(dir.file("err")) == unread_line && told(); }));
      EXPECT_EQ(0, kill(run.pid(), SIGINT));
    }
    let_go(dir.file("release"));
    int status = -1;
    EXPECT_TRUE(run.wait(&status));
    EXPECT_EQ(c.status, status);
    EXPECT_EQ(c.err, read_file(dir.file("err")));
    end_if_there(command);
  }
}

// A command that ends of its own accord just after its output has lost its
// reader (a write that nobody read ended it, say), before reaped_run looked
// again: the run ends as stopped by that loss all the same.
TEST(ReapedRun, ACommandThatEndsAsItsOutputIsLostEndsTheRunAsStopped)
{
  temp_dir dir;
  ASSERT_EQ(0, mkfifo(dir.file("release").c_str(), 0600));
  child_process run(output_watched(
      dir, {"/bin/sh", "-c", "echo $$ >\"$1\"; read -r _ <\"$0\"", dir.file("release"), dir.file("command")}));
  const int reader = open(dir.file("out").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  noted_pid(dir.file("command"));
  close(reader);
  let_go(dir.file("release"));
  int status = -1;
  EXPECT_TRUE(run.wait(&status));
  EXPECT_EQ(128 + SIGPIPE, status);
  EXPECT_EQ("reaped_run: nothing reads standard output any more: the run is stopped\n", read_file(dir.file("err")));
}

// The end of reaped_run's parent, by KILL, which no trap sees, is a stop
// too: the command gets TERM, and what it started is ended and named.
TEST(ReapedRun, TheEndOfItsParentIsAStop)
{
  temp_dir dir;
  child_process_options options;
  options.arguments = {"/bin/sh", "-c", "\"$@\" & wait", "sh", program, "/bin/sh", "-c",
                       "sleep 1000 & " + sleep_started + "echo $! >\"$0\"; echo $$ >\"$1\"; wait",
                       dir.file("started"), dir.file("command")};
  options.stderr_path = dir.file("err");
  child_process parent(options);
  const pid_t command = noted_pid(dir.file("command"));
  const pid_t started = noted_pid(dir.file("started"));
  ASSERT_EQ(0, kill(parent.pid(), SIGKILL));
  int status = -1;
  EXPECT_TRUE(parent.wait(&status));
  EXPECT_TRUE(wait_until([&] { return process_gone(command) && process_gone(started); }));
  EXPECT_EQ(ended_line(started, "sleep 1000"), read_file(dir.file("err")));
  for (const pid_t pid : {command, started})
    end_if_there(pid);
}

}  // namespace
