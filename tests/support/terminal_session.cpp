/*
 * Runs a program as a new session's leader on a fresh pseudo-terminal whose master side stays
 * here, read without blocking into output_. The fork sets up the child's terminal, streams and
 * signal state before the exec. ended() reaps the leader once and keeps its status. The destructor
 * kills the live processes of that session, and of the one given to also_end, until none is left.
 */
#include "terminal_session.h"

#include "child_ends_with_parent.h"
#include "process_table.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

std::map<pid_t, std::string> processes_of_session(pid_t session)
{
  std::map<pid_t, std::string> found;
  for (const auto& [pid, process] : processes_now()) {
    // A zombie no longer runs; the leader stays one until ended() reaps it, so it must not count
    // as left.
    if (process.session == session && process.state != 'Z')
      found[pid] = process.name;
  }
  return found;
}

terminal_session::terminal_session(const std::vector<std::string>& arguments, bool stderr_closed_pipe)
{
  // O_NOCTTY keeps the master from becoming the test process's own controlling terminal.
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
    // A new session starts with no controlling terminal, which is what lets the open below take
    // the slave as one.
    setsid();
    const int slave = open(terminal.c_str(), O_RDWR);  // becomes the controlling terminal
    if (slave < 0)
      _exit(126);
    for (int fd = 0; fd < 3; ++fd)
      dup2(slave, fd);
    close(slave);
    int ends[2];
    // Both ends are closed after the dup, so descriptor 2 is the pipe's only write end and it has
    // no reader.
    if (stderr_closed_pipe && (pipe(ends) != 0 || dup2(ends[1], 2) != 2))
      _exit(126);
    if (stderr_closed_pipe) {
      close(ends[0]);
      close(ends[1]);
    }
    // The blocked mask and ignored signals survive execve, so the program must get them cleared
    // here to stop as it would from a shell.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int stop : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
      signal(stop, SIG_DFL);
    // No core file from a SIGQUIT stop.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    unsetenv("TEST_DISPLAY");
    // Reached only when exec fails; 127 sets this apart from the 126 of a failed terminal set-up.
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  // Non-blocking, so output() returns at once with whatever has arrived.
  fcntl(master_, F_SETFL, O_NONBLOCK);
}

terminal_session::~terminal_session()
{
  if (pid_ > 0) {
    // A failed stop leaves nothing running to the tests after this one.
    wait_until([&] {
      std::map<pid_t, std::string> left = processes_of_session(pid_);
      if (other_session_ > 0)
        left.merge(processes_of_session(other_session_));
      for (const auto& [pid, name] : left)
        kill(pid, SIGKILL);
      // Reaps the leader on the first pass through the loop, so it does not stay behind as a
      // zombie.
      if (!ended_)
        ended(nullptr);
      return left.empty();
    });
  }
  close_terminal();
}

const std::string& terminal_session::output()
{
  char buffer[4096];
  for (ssize_t got; master_ >= 0 && (got = read(master_, buffer, sizeof buffer)) > 0;)
    output_.append(buffer, static_cast<std::size_t>(got));
  return output_;
}

const std::string& terminal_session::all_output()
{
  // Every writer gone and everything read: the terminal's side here reads
  // as an error (EIO).
  EXPECT_TRUE(wait_until([&] {
    char buffer[4096];
    ssize_t got = -1;
    while (master_ >= 0 && (got = read(master_, buffer, sizeof buffer)) > 0)
      output_.append(buffer, static_cast<std::size_t>(got));
    // Any of the three means no more output can arrive.
    return master_ < 0 || (got < 0 && errno == EIO) || got == 0;
  })) << "the terminal is still held";
  return output_;
}

void terminal_session::type(const std::string& keys)
{
  ASSERT_EQ(static_cast<ssize_t>(keys.size()), write(master_, keys.data(), keys.size()));
}

void terminal_session::close_terminal()
{
  if (master_ >= 0)
    close(master_);
  master_ = -1;
}

bool terminal_session::ended(int* status)
{
  output();
  int raw = 0;
  // ended_ keeps waitpid from being called again once the leader is reaped.
  if (!ended_ && waitpid(pid_, &raw, WNOHANG) == pid_) {
    ended_ = true;
    // A leader ended by SIGINT (2) gives 130; an exit(3) gives 3.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  if (status)
    *status = status_;
  return ended_;
}
