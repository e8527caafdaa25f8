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

// Puts the note-taking handler on the three signals and lets them through on
// the calling thread, a signal held until now included. GUI thread, after
// the framework's boot. The threads started while they were held keep them
// held, so that the GUI thread takes them.
void take_quit_signals();

// The first signal noted, once: 0 before it and ever after. GUI thread.
int take_quit_signal();

// What the process ends with: 128 + the signal take_quit_signal gave, as a
// shell reports a program that a signal ended; 0 when none was.
int quit_signal_exit_status();

// Back to no signal noted or taken, for tests that raise them in turn.
void forget_quit_signals();
