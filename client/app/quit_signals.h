#pragma once
// An interrupt (SIGINT, Ctrl-C), a polite stop (SIGTERM) and a closed
// terminal (SIGHUP) end the client as its Quit does: the settings are saved
// and the window goes. The framework's boot gives these signals its
// fatal-signal report (a stack dump and status 6), which reads as a crash
// for what is a person's or a session's ordinary way of ending a program;
// SIGQUIT (Ctrl-\, a request for a dump), SIGABRT and SIGBUS keep it.
// The handler only notes the signal; the main window's tick takes the note
// and starts the quit on the GUI thread. One quit is started however many
// signals come: a stop is often sent again until the program has gone.

// Puts the note-taking handler on the three signals and lets them through
// should the process have been started with them blocked. GUI thread: first
// thing at start, before anything is read or written, and again after any
// step that puts handlers of its own on them.
void take_quit_signals();

// Runs step with the three signals held back, then takes them again: the
// step (the framework's boot) puts its own handlers on them, and a signal
// that came meanwhile reaches the note once the step is done. Returns what
// the step returned. GUI thread.
int run_holding_quit_signals(int (*step)());

// The first signal noted, once: 0 before it and ever after. GUI thread.
int take_quit_signal();

// What the process ends with: 128 + the signal take_quit_signal gave, as a
// shell reports a program that a signal ended; 0 when none was.
int quit_signal_exit_status();

// Back to no signal noted or taken, for tests that raise them in turn.
void forget_quit_signals();
