#pragma once
// An interrupt (SIGINT, Ctrl-C), a polite stop (SIGTERM) and a closed
// terminal (SIGHUP) end the client as its Quit does: the settings are saved
// and the window goes. The framework's boot gives these signals its
// fatal-signal report (a stack dump and status 6), which reads as a crash
// for what is a person's or a session's ordinary way of ending a program;
// SIGQUIT (Ctrl-\, a request for a dump), SIGABRT and SIGBUS keep it.
// The handler only notes the signal; the main window's tick takes the note
// and starts the quit on the GUI thread.

// Puts the note-taking handler on the three signals. GUI thread, after the
// framework's boot has installed its own.
void take_quit_signals();

// The signal that came since the last call (the first of several), once, or
// 0. GUI thread.
int take_quit_signal();

// What the process ends with: 128 + the first signal taken by
// take_quit_signal, as a shell reports a program that a signal ended; 0 when
// none was.
int quit_signal_exit_status();
