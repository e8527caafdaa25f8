#pragma once
// The signals that a program running a command (time_limit, reaped_run)
// takes one at a time with sigtimedwait, never by handlers: the command's
// end (CHLD) and the stops (HUP, INT, QUIT, TERM). Held back from before the
// command is started, a stop cannot come between the fork and the noting of
// the command's number, where a handler would take it for one that came
// before any command.
// Main thread of a single-threaded program, before it starts the command.

#include <signal.h>

// Blocks them from now on and returns them; `before` gets the signal mask
// as it was, for the command.
sigset_t block_awaited_signals(sigset_t* before);
