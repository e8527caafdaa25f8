/*
 * Blocks CHLD and the four stop signals, returning that set and, through `before`, the previous
 * mask.
 */
#include "awaited_signals.h"

#include <initializer_list>

sigset_t block_awaited_signals(sigset_t* before)
{
  sigset_t awaited;
  sigemptyset(&awaited);
  for (const int signal : {SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM})
    sigaddset(&awaited, signal);
  // SIG_BLOCK adds these signals to the current mask without replacing it.
  sigprocmask(SIG_BLOCK, &awaited, before);
  return awaited;
}
