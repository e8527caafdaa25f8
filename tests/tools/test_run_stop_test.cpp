// The test run of `./build.sh test` (the leftovers check, reaped_run, the
// phases), run as build.sh runs it, in a terminal of its own, over a build
// folder whose one ctest test blocks, having started a process in a process
// group of its own (which the time limit, ending its own group, misses).
// However the run is stopped while ctest runs (its terminal closed, a Ctrl-C
// or Ctrl-\ typed, HUP to its process group or to every process of its
// session, TERM to it; a Ctrl-C with its standard error a pipe whose reader
// has gone, as with a `| tee` that the same Ctrl-C ended), every process of
// the run has ended by the time its shell has, and the run's temporary
// folder is gone. Its shell ended by KILL, which no trap sees, it cannot
// wait for them: they end, and the folder goes, a little later. The
// processes of the run are those of its session, wherever they were
// re-parented; those that ended unreaped by a parent outside the run (the
// system's first process) are not.
#include "child_ends_with_parent.h"
#include "process_table.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Every process of the session that has not ended, with its name.
std::map<pid_t, std::string> processes_of_session(pid_t session)
{
  std::map<pid_t, std::string> found;
  for (const auto& [pid, process] : processes_now()) {
    if (process.session == session && process.state != 'Z')
      found[pid] = process.name;
  }
  return found;
}

// A program run as the leader of a session whose controlling terminal is a
// fresh pseudo-terminal, with the terminal's signals as a shell at a prompt
// leaves them; with `stderr_closed_pipe`, its standard error is a pipe with
// no reader. Whatever of the session is left when the object goes is
// killed.
class terminal_session {
public:
  terminal_session(const std::vector<std::string>& arguments, bool stderr_closed_pipe)
  {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
      return;
    const std::string terminal = ptsname(master_);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      end_child_with_parent(parent);
      setsid();
      const int slave = open(terminal.c_str(), O_RDWR);  // becomes the controlling terminal
      if (slave < 0)
        _exit(126);
      for (int fd = 0; fd < 3; ++fd)
        dup2(slave, fd);
      close(slave);
      int ends[2];
      if (stderr_closed_pipe && (pipe(ends) != 0 || dup2(ends[1], 2) != 2))
        _exit(126);
      if (stderr_closed_pipe) {
        close(ends[0]);
        close(ends[1]);
      }
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (const int stop : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
        signal(stop, SIG_DFL);
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      unsetenv("TEST_DISPLAY");
      execve(argv[0], argv.data(), environ);
      _exit(127);
    }
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }

  ~terminal_session()
  {
    if (pid_ > 0) {
      // A failed stop leaves nothing running to the tests after this one.
      wait_until([&] {
        std::map<pid_t, std::string> left = processes_of_session(pid_);
        if (other_session_ > 0)
          left.merge(processes_of_session(other_session_));
        for (const auto& [pid, name] : left)
          kill(pid, SIGKILL);
        if (!ended_)
          ended(nullptr);
        return left.empty();
      });
    }
    close_terminal();
  }

  pid_t pid() const { return pid_; }

  // A session that the leader started, whose processes are killed too.
  void also_end(pid_t session) { other_session_ = session; }

  // What the session wrote to the terminal so far.
  const std::string& output()
  {
    char buffer[4096];
    for (ssize_t got; master_ >= 0 && (got = read(master_, buffer, sizeof buffer)) > 0;)
      output_.append(buffer, static_cast<std::size_t>(got));
    return output_;
  }

  void type(const std::string& keys) { ASSERT_EQ(static_cast<ssize_t>(keys.size()), write(master_, keys.data(), keys.size())); }

  void close_terminal()
  {
    if (master_ >= 0)
      close(master_);
    master_ = -1;
  }

  // Whether the leader has ended, reaping it; its status then.
  bool ended(int* status)
  {
    output();
    int raw = 0;
    if (!ended_ && waitpid(pid_, &raw, WNOHANG) == pid_) {
      ended_ = true;
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    if (status)
      *status = status_;
    return ended_;
  }

private:
  int master_ = -1;
  pid_t pid_ = -1;
  pid_t other_session_ = -1;
  bool ended_ = false;
  int status_ = -1;
  std::string output_;
};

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
};

const stop_case stop_cases[] = {
    {"the terminal closed", stop_kind::terminal_closed, false, 128 + SIGHUP},
    {"Ctrl-C", stop_kind::ctrl_c, false, 128 + SIGINT},
    {"Ctrl-C, standard error a closed pipe", stop_kind::ctrl_c, true, 128 + SIGINT},
    {"Ctrl-\\", stop_kind::ctrl_backslash, false, 128 + SIGQUIT},
    {"HUP to the process group", stop_kind::hup_to_group, false, 128 + SIGHUP},
    {"HUP to every process of the session", stop_kind::hup_to_session, false, 128 + SIGHUP},
    {"TERM to the run's shell", stop_kind::term_to_shell, false, 128 + SIGTERM},
    {"KILL to the run's shell", stop_kind::kill_to_shell, false, 128 + SIGKILL},
};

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

TEST(TestRunStop, HoweverTheRunIsStoppedNothingOfItRunsOnAndItsFolderGoes)
{
  for (const stop_case& c : stop_cases) {
    SCOPED_TRACE(c.name);
    temp_dir shared, build, notes;
    write_file(build.file("CTestTestfile.cmake"),
               "add_test(blocks \"/bin/sh\" \"-c\" \"perl -e 'setpgrp; exec @ARGV' sleep 1000 & exec sleep 1000\")\n");
    std::vector<std::string> arguments = {
        "/bin/bash", "-c",
        "set -euo pipefail; cd \"$0\"; source tools/test_leftovers.sh; "
        "leftovers_run_watched \"$2\" \"$1\" \"$2\" tools/test_phases.sh \"$3\" 2",
        TAVLIN_SOURCE_DIR, shared.path(), TAVLIN_BINARY_DIR "/tools/reaped_run", build.path()};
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
}

}  // namespace
