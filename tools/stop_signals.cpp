#include "stop_signals.h"

#include <initializer_list>

namespace {

volatile sig_atomic_t stop_noted = 0;

void note_stop(int) { stop_noted = 1; }

const int stop_signal_numbers[] = {SIGTERM, SIGINT, SIGQUIT, SIGHUP};

}  // namespace

sigset_t take_stop_signals()
{
  struct sigaction action {};
  action.sa_handler = note_stop;
  sigemptyset(&action.sa_mask);
  sigset_t stops, waiting;
  sigemptyset(&stops);
  for (int signal_number : stop_signal_numbers) {
    sigaction(signal_number, &action, nullptr);
    sigaddset(&stops, signal_number);
  }
  sigprocmask(SIG_BLOCK, &stops, &waiting);
  for (int signal_number : stop_signal_numbers)
    sigdelset(&waiting, signal_number);
  return waiting;
}

bool stop_signal_came() { return stop_noted != 0; }
