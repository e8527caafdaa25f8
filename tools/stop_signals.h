#pragma once
// The signals that stop a test server of this folder: TERM (the tests, the
// benchmarks, the demo's script), INT (Ctrl-C), QUIT (Ctrl-\) and HUP (its
// terminal closed). Each only notes itself, so that the server leaves its
// loop and its certificate directory (server_certificates.h) goes with it:
// dying in the loop would leave the private key behind.
// The signals are held back except while the loop waits in ppoll with the
// mask returned, so one that comes between a look at stop_signal_came() and
// the wait still ends the wait.
// Main thread of a single-threaded server, once, before anything it must
// take away is made.

#include <signal.h>

sigset_t take_stop_signals();

// Whether a stop signal came.
bool stop_signal_came();
