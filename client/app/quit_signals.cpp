#include "quit_signals.h"

#include "vorn_stop_signal.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <thread>

namespace {

// Set once, by one exchange, from the thread that took the signal off the
// queue: the first taken stays noted. Read by the GUI thread.
std::atomic<int> noted_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free word");
// GUI thread only.
int first_taken_signal = 0;

// Every thread holds the quit signals from the start to the end, and they
// are taken off the queue through a signalfd rather than by a handler: a
// handler runs on whichever thread does not hold them (GLib's pool threads,
// started from the GUI thread, would inherit its unheld mask), so of two
// signals sent back to back the second could be noted on a thread that runs
// at once while the first still waits for the GUI thread to be scheduled.
// Taken off the queue and noted under one lock, by the waiting thread or by
// the GUI thread's tick, the first taken is the first noted; the system
// hands waiting signals over in the order they came, or in number order
// for those that wait together.
// Made once and never freed: the waiting thread uses them until the process
// ends, through its exit-time destructors too.
struct signal_intake {
  std::mutex taking;
  int fd = -1;
};

signal_intake& intake()
{
  static signal_intake* const made = new signal_intake;
  return *made;
}

sigset_t quit_signal_set()
{
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

void note(int signal_number)
{
  int none = 0;
  noted_signal.compare_exchange_strong(none, signal_number);
}

// The handler stays on the three for a thread that lets them through
// anyway (one a library started with a mask of its own).
void note_quit_signal(int signal_number) { note(signal_number); }

// Puts the handler on the three; those the process was started ignoring are
// left ignored, and left out of the set returned.
sigset_t note_quit_signals()
{
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = note_quit_signal;
  // The other two wait while one is noted.
  action.sa_mask = quit_signal_set();
  action.sa_flags = SA_RESTART;
  sigset_t taken;
  sigemptyset(&taken);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP})
    if (vorn_take_stop_signal(signal_number, action))
      sigaddset(&taken, signal_number);
  return taken;
}

// Takes one quit signal waiting for the calling thread or the process, if
// there is one, and notes it.
bool take_one_waiting()
{
  signal_intake& in = intake();
  std::lock_guard<std::mutex> hold(in.taking);
  if (in.fd < 0)
    return false;
  signalfd_siginfo info;
  if (read(in.fd, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
    return false;
  note(static_cast<int>(info.ssi_signo));
  return true;
}

// Takes every quit signal waiting for the calling thread or the process.
void take_all_waiting()
{
  while (take_one_waiting()) {
  }
}

// The waiting thread: takes each quit signal sent to the process as it
// comes, while the GUI thread may be busy (saving, in a dialog).
void take_as_they_come(int fd)
{
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, -1) < 0 && errno != EINTR)
      return;
    take_all_waiting();
  }
}

}  // namespace

void hold_quit_signals()
{
  note_quit_signals();
  const sigset_t set = quit_signal_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void take_quit_signals()
{
  const sigset_t set = quit_signal_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  const sigset_t taken = note_quit_signals();
  signal_intake& in = intake();
  {
    std::lock_guard<std::mutex> hold(in.taking);
    const int fd = signalfd(in.fd, &taken, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0) {
      // No signalfd: let them through to the handler, as the last way to
      // take them.
      pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
      return;
    }
    if (in.fd < 0) {
      in.fd = fd;
      std::thread(take_as_they_come, fd).detach();
    }
  }
  // One held until now, on this thread or the process, is taken now.
  take_all_waiting();
}

int take_quit_signal()
{
  // One sent to this thread alone is seen by it alone.
  take_all_waiting();
  const int noted = noted_signal.load();
  if (first_taken_signal != 0 || noted == 0)
    return 0;
  first_taken_signal = noted;
  return first_taken_signal;
}

int quit_signal_exit_status() { return first_taken_signal == 0 ? 0 : 128 + first_taken_signal; }

void forget_quit_signals()
{
  signal_intake& in = intake();
  {
    std::lock_guard<std::mutex> hold(in.taking);
    if (in.fd >= 0) {
      sigset_t none;
      sigemptyset(&none);
      signalfd(in.fd, &none, SFD_NONBLOCK | SFD_CLOEXEC);
    }
  }
  // What still waits goes to whatever handler is on it now.
  const sigset_t set = quit_signal_set();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  noted_signal = 0;
  first_taken_signal = 0;
}
