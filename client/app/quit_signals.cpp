#include "quit_signals.h"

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

}  // namespace

void take_quit_signals()
{
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = note_quit_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP})
    sigaction(signal_number, &action, nullptr);
}

int take_quit_signal()
{
  const int signal_number = noted_signal;
  if (signal_number == 0)
    return 0;
  noted_signal = 0;
  if (first_taken_signal == 0)
    first_taken_signal = signal_number;
  return signal_number;
}

int quit_signal_exit_status() { return first_taken_signal == 0 ? 0 : 128 + first_taken_signal; }
