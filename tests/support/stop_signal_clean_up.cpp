#include "stop_signal_clean_up.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

namespace {

// Set once, before any handler is installed; read by the handlers and the
// watching thread.
int stop_pipe[2] = {-1, -1};
pid_t watched_process = 0;
void (*stop_clean_up)() = nullptr;

// How long the interrupted thread waits for the clean-up before it goes on:
// long enough for any clean-up, short enough that a clean-up waiting for a
// lock that thread holds is not stuck for long.
constexpr int interrupted_wait_ms = 5000;

const int stop_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

void on_stop(int signal_number)
{
  if (getpid() != watched_process) {
    // A forked child has no watching thread: the stop ends it at once, as
    // the handler returns (the signal is held back until then).
    signal(signal_number, SIG_DFL);
    raise(signal_number);
    return;
  }
  const int saved_errno = errno;
  const unsigned char number = static_cast<unsigned char>(signal_number);
  if (write(stop_pipe[1], &number, 1) == 1)
    poll(nullptr, 0, interrupted_wait_ms);
  errno = saved_errno;
}

// The watching thread: waits for the first stop, cleans up, then ends the
// process by that stop.
void watch_for_stops()
{
  unsigned char number = 0;
  ssize_t got;
  while ((got = read(stop_pipe[0], &number, 1)) < 0 && errno == EINTR) {
  }
  if (got != 1)
    return;
  stop_clean_up();
  const int signal_number = number;
  signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // not reached: the default action ends the process
}

}  // namespace

void clean_up_on_stop_signals(void (*clean_up)())
{
  static std::once_flag once;
  std::call_once(once, [clean_up] {
    if (pipe2(stop_pipe, O_CLOEXEC) != 0)
      return;
    watched_process = getpid();
    stop_clean_up = clean_up;
    // The watching thread takes no signal itself: it is the one that must
    // not be interrupted.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread(watch_for_stops).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    for (const int signal_number : stop_signals) {
      struct sigaction current {};
      sigaction(signal_number, nullptr, &current);
      // Ignored, or taken by the program itself: left as it is.
      if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
        continue;
      struct sigaction action {};
      action.sa_handler = on_stop;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      sigaction(signal_number, &action, nullptr);
    }
  });
}
