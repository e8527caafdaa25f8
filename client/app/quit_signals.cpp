#include "quit_signals.h"

#include "vorn_stop_signal.h"

#include <pthread.h>
#include <signal.h>

#include <cstring>
#include <initializer_list>

namespace {

// Written by the handler on whichever thread the signal lands, read by the
// GUI thread: a lock-free word is all a handler may touch.
volatile sig_atomic_t noted_signal = 0;
// GUI thread only.
int first_taken_signal = 0;

void note_quit_signal(int signal_number)
{
  if (noted_signal == 0)
    noted_signal = signal_number;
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
  sigemptyset(&action.sa_mask);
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
  if (first_taken_signal != 0 || noted_signal == 0)
    return 0;
  first_taken_signal = noted_signal;
  return first_taken_signal;
}

int quit_signal_exit_status() { return first_taken_signal == 0 ? 0 : 128 + first_taken_signal; }

void forget_quit_signals()
{
  noted_signal = 0;
  first_taken_signal = 0;
}
