#pragma once
// A stop signal from outside (HUP, INT, QUIT, TERM) that the process was
// started ignoring stays ignored: `nohup` starts a program with HUP ignored
// so that it outlives its terminal, and a script's background job starts
// with INT and QUIT ignored so that a Ctrl-C stops the script, which ends
// the job its own way. A handler put on such a signal would undo that.
// Nothing in a start-up may set a stop signal to ignore, so "ignored now"
// means "ignored since the start"; setting a signal to ignore would also
// throw away one that waits, held back, to be taken.
// Any thread, while no other thread changes the signal's handler.

#include <signal.h>

// Puts `action` on the stop signal unless the process ignores it; whether
// it did.
bool vorn_take_stop_signal(int signal_number, const struct sigaction& action);
