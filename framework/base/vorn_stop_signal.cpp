/*
 * Installs the action on a signal only when reading its current handler succeeds and that handler
 * is not SIG_IGN.
 */
#include "vorn_stop_signal.h"

bool vorn_take_stop_signal(int signal_number, const struct sigaction& action)
{
  struct sigaction now;
  if (sigaction(signal_number, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
    return false;
  return sigaction(signal_number, &action, nullptr) == 0;
}
