// time_limit SECONDS COMMAND [ARG...]
//
// The time limit of a whole-program run: runs COMMAND in a process group of
// its own and returns once COMMAND has ended. When SECONDS (a whole number
// from 1 to a year's worth) have passed, or a stop (HUP, INT, QUIT or TERM)
// comes, the whole group gets TERM: COMMAND and whatever it started that
// stayed in its group; KILL should COMMAND still run 5 s later (a command
// that ignores TERM, or holds it back while stuck, would else never end).
// The status is then 124 when the time ran out (which it says on standard
// error, as it says a KILL), else COMMAND's own, or 128 + the signal that
// ended it.
//
// A stop counts whenever it comes, also while COMMAND is being started
// (awaited_signals.h): it is taken once COMMAND's number is known and its
// group exists (both sides of the fork make it). coreutils' timeout, which
// takes the stops with a handler, ends alone on a stop that comes between
// its fork and its noting of the child, and leaves COMMAND running with
// nothing to wait for it.
// One thread; its only child is COMMAND.
#include "awaited_signals.h"
#include "exit_status.h"
#include "vorn_monotonic_clock.h"

#include <errno.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int time_out_status = 124;

// How long the group has to end once it got TERM, before it gets KILL: a
// command that ignores TERM, or holds it back while stuck, ends all the same.
constexpr int kill_after_seconds = 5;

// The longest limit taken, a year: long enough for any run.
constexpr long most_seconds = 366L * 24 * 60 * 60;

// SECONDS as given: plain decimal digits for a number from 1 to
// most_seconds; 0 for anything else.
long seconds_of(const char* text)
{
  if (!std::isdigit(static_cast<unsigned char>(text[0])))
    return 0;
  errno = 0;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  if (*end != '\0' || errno != 0 || seconds > most_seconds)
    return 0;
  return seconds;
}

// COMMAND in a group of its own, with the signal mask that this program was
// started with.
pid_t start(char** command, const sigset_t& unblocked)
{
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  if (pid > 0)
    setpgid(pid, pid);
  return pid;
}

}  // namespace

int main(int argc, char** argv)
{
  const long seconds = argc > 2 ? seconds_of(argv[1]) : 0;
  if (seconds == 0) {
    std::fprintf(stderr, "usage: time_limit SECONDS COMMAND [ARG...] (SECONDS from 1 to %ld)\n", most_seconds);
    return 2;
  }
  sigset_t before;
  const sigset_t awaited = block_awaited_signals(&before);
  const pid_t command = start(argv + 2, before);
  if (command < 0) {
    std::perror("time_limit: fork");
    return 1;
  }
  // On the monotonic clock: the time of day may be set meanwhile.
  int64_t deadline = vorn_monotonic_ms() + seconds * 1000;
  bool stopped = false;
  bool timed_out = false;
  bool killed = false;
  const auto stop = [&] {
    stopped = true;
    kill(-command, SIGTERM);
    deadline = vorn_monotonic_ms() + kill_after_seconds * 1000;
  };
  for (;;) {
    int wait_status = 0;
    const pid_t reaped = waitpid(command, &wait_status, WNOHANG);
    if (reaped == command) {
      if (timed_out)
        return time_out_status;
      return exit_status_of(wait_status);
    }
    if (reaped < 0) {
      std::perror("time_limit: waitpid");
      return 1;
    }
    if (!stopped && deadline <= vorn_monotonic_ms()) {
      std::fprintf(stderr, "time_limit: the command still ran after %ld s: it is stopped\n", seconds);
      timed_out = true;
      stop();
    }
    if (stopped && !killed && deadline <= vorn_monotonic_ms()) {
      std::fprintf(stderr, "time_limit: the command still ran %d s after its TERM: it is killed\n",
                   kill_after_seconds);
      killed = true;
      kill(-command, SIGKILL);
    }
    // Once killed, only COMMAND's end is awaited.
    const int64_t left_ms = std::max<int64_t>(0, deadline - vorn_monotonic_ms());
    const timespec left{static_cast<time_t>(left_ms / 1000), static_cast<long>(left_ms % 1000) * 1000000};
    const int signal = sigtimedwait(&awaited, nullptr, killed ? nullptr : &left);
    if (signal > 0 && signal != SIGCHLD && !stopped)
      stop();
  }
}
