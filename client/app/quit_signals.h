#pragma once
// An interrupt (SIGINT, Ctrl-C), a polite stop (SIGTERM) and a closed
// terminal (SIGHUP) end the client as its Quit does: the settings are saved
// and the window goes. The framework's boot gives these signals its
// fatal-signal report (a stack dump and status 6), which reads as a crash
// for what is a person's or a session's ordinary way of ending a program;
// SIGQUIT (Ctrl-\, a request for a dump), SIGABRT and SIGBUS keep it.
// The signals are only noted; the main window's tick takes the note and
// starts the quit on the GUI thread. One quit is started however many
// signals come: a stop is often sent again until the program has gone. The
// first one that comes is the one noted, however close behind another
// comes: every thread holds them, and one thread takes them off the queue as
// they come (the system hands over in number order only those that wait
// together).
// One of the three that the client was started ignoring (HUP under `nohup`,
// INT in a script's background job) is never taken and stays ignored
// (vorn_stop_signal.h); so does SIGQUIT in the framework's boot.

// Puts the note-taking handler on the three signals and holds them back on
// the calling thread; every thread it starts from then on inherits the hold.
// GUI thread, first thing at start, before anything is read or written: a
// signal that comes while the client starts up waits until take_quit_signals
// lets it through, and the framework's boot, which puts its own handlers on
// them, never sees one. No step of the start may set one to ignore: that
// would throw away one that waits.
void hold_quit_signals();

// Puts the note-taking handler back on the three signals (the framework's
// boot put its own there), keeps them held on the calling thread, and starts
// taking them as they come, a signal held until now included. GUI thread,
// after the framework's boot. Every thread started from then on holds them
// too; the handler is left only for a thread that lets them through on its
// own.
void take_quit_signals();

// The first signal noted, once: 0 before it and ever after. A signal sent to
// the GUI thread alone is taken here. GUI thread.
int take_quit_signal();

// What the process ends with: 128 + the signal take_quit_signal gave, as a
// shell reports a program that a signal ended; 0 when none was.
int quit_signal_exit_status();

// Back to no signal noted or taken, and the three let through on the calling
// thread to whatever handler is on them: for tests that raise them in turn
// and then end the way the test program was started.
void forget_quit_signals();
