// The test run of `./build.sh test` (the leftovers check, reaped_run, the
// phases), run as build.sh runs it, in a terminal of its own, over a build
// folder whose one ctest test blocks. However the run is stopped while ctest
// runs (its terminal closed, a Ctrl-C or Ctrl-\ typed, HUP to its process
// group or to every process of its session, TERM to it), every process of
// the run has ended by the time its shell has, and the run's temporary
// folder is gone. The processes of the run are those of the terminal's
// session, wherever they were re-parented.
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

// Every process of the session now, with its name.
std::map<pid_t, std::string> processes_of_session(pid_t session)
{
  std::map<pid_t, std::string> found;
  for (const auto& [pid, process] : processes_now()) {
    if (process.session == session)
      found[pid] = process.name;
  }
  return found;
}

// A program run as the leader of a session whose controlling terminal is a
// fresh pseudo-terminal, with the terminal's signals as a shell at a prompt
// leaves them. Whatever of the session is left when the object goes is
// killed.
class terminal_session {
public:
  explicit terminal_session(const std::vector<std::string>& arguments)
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
        const std::map<pid_t, std::string> left = processes_of_session(pid_);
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
  bool ended_ = false;
  int status_ = -1;
  std::string output_;
};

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
