#include "quit_signals.h"

#include "vorn_stop_signal.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstring>
#include <initializer_list>

namespace {

// Written by the handler on whichever thread the signal lands, read by the
// GUI thread: a lock-free word is all a handler may touch. Set once, by one
// exchange: a check and then a store would let a second handler that runs
// in between (on another thread) put its own number over the first's.
std::atomic<int> noted_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free word");
// GUI thread only.
int first_taken_signal = 0;

void note_quit_signal(int signal_number)
{
  int none = 0;
  noted_signal.compare_exchange_strong(none, signal_number);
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

// One the process was started ignoring is left ignored.
void note_quit_signals()
{
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = note_quit_signal;
  // The other two wait while one is noted: two sent back to back are both
  // waiting when the first is let through, and one not held here would run
  // its handler on top of the first's, before it, and be noted in its place.
  action.sa_mask = quit_signal_set();
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP})
    vorn_take_stop_signal(signal_number, action);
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
  note_quit_signals();
  // Only once the handler is in place: a signal waiting here reaches it.
  const sigset_t set = quit_signal_set();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int take_quit_signal()
{
  const int noted = noted_signal.load();
  if (first_taken_signal != 0 || noted == 0)
    return 0;
  first_taken_signal = noted;
  return first_taken_signal;
}

int quit_signal_exit_status() { return first_taken_signal == 0 ? 0 : 128 + first_taken_signal; }

void forget_quit_signals()
{
  noted_signal = 0;
  first_taken_signal = 0;
}
