// reaped_run COMMAND [ARG...]
//
// Runs COMMAND and returns only once every process that descends from it
// has ended and been reaped, so that the test run can delete the folder its
// processes work in: a program stopped in the middle (ctest is one) leaves
// the processes it started to the system, which may not reap them, and no
// script can wait for what is not its own child. As a child subreaper this
// program takes in those processes and reaps them. Once COMMAND has ended,
// the ones that still run (and those they leave in turn) get TERM, and
// KILL when they are still there a while later. INT or TERM to this program is passed to COMMAND as TERM.
// The exit status is COMMAND's, or 128 + the signal that ended it.
// One thread; it owns nothing but its children.
#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

// How long the processes left behind get to end on TERM before KILL.
constexpr int seconds_before_kill = 10;

// This process's children now (they include the ones it took in).
std::set<pid_t> children_now()
{
  const std::string self = std::to_string(getpid());
  std::ifstream list("/proc/" + self + "/task/" + self + "/children");
  std::set<pid_t> children;
  for (pid_t pid; list >> pid;)
    children.insert(pid);
  return children;
}

int status_of(int wait_status)
{
  if (WIFEXITED(wait_status))
    return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status))
    return 128 + WTERMSIG(wait_status);
  return 1;
}

pid_t start(char** command, const sigset_t& unblocked)
{
  const pid_t pid = fork();
  if (pid == 0) {
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: reaped_run COMMAND [ARG...]\n");
    return 2;
  }
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::perror("reaped_run: prctl");
    return 1;
  }
  // The signals are taken one at a time by sigtimedwait, never by handlers.
  sigset_t awaited, before;
  sigemptyset(&awaited);
  sigaddset(&awaited, SIGCHLD);
  sigaddset(&awaited, SIGINT);
  sigaddset(&awaited, SIGTERM);
  sigprocmask(SIG_BLOCK, &awaited, &before);
  const pid_t command = start(argv + 1, before);
  if (command < 0) {
    std::perror("reaped_run: fork");
    return 1;
  }
  bool command_ended = false;
  int command_status = 1;
  std::set<pid_t> told;  // the processes left behind that got TERM
  time_t kill_at = 0;
  for (;;) {
    int wait_status = 0;
    pid_t reaped;
    while ((reaped = waitpid(-1, &wait_status, WNOHANG)) > 0) {
      told.erase(reaped);
      if (reaped == command) {
        command_ended = true;
        command_status = status_of(wait_status);
        kill_at = time(nullptr) + seconds_before_kill;
      }
    }
    if (reaped < 0 && errno == ECHILD)
      break;
    if (command_ended) {
      const bool kill_now = time(nullptr) >= kill_at;
      for (const pid_t left : children_now()) {
        if (kill_now)
          kill(left, SIGKILL);
        else if (told.insert(left).second)
          kill(left, SIGTERM);
      }
    }
    const timespec tick{1, 0};
    const int signal = sigtimedwait(&awaited, nullptr, &tick);
    if ((signal == SIGINT || signal == SIGTERM) && !command_ended)
      kill(command, SIGTERM);
  }
  return command_status;
}
