#pragma once
// The server main's fatal-signal handlers and its one-second watchdog. Every
// handler writes through main_logfile_write (write() only), calls the
// application's crash-report hook and ends the process with _exit and a
// status from 2 to 7:
//   2 SIGSEGV, 3 a second SIGSEGV during that shutdown, 4 the watchdog's
//   infinite loop, 5 SIGALRM during the infinite-loop shutdown,
//   6 SIGHUP/SIGINT/SIGQUIT/SIGABRT/SIGTERM/SIGBUS, 7 SIGFPE.
// Installed by the boot on the main thread. A stop (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM) that the process ignores when the boot runs, as `nohup` and a
// script's background job start it, is left ignored (vorn_stop_signal.h).

#include <csignal>

// Alarm ticks since the last "main loop start"; cleared by every iteration.
extern volatile sig_atomic_t vorn_watchdog_counter;

void install_server_signal_handlers();

void signal_exit_handler(int signal_number);
void fpe_signal_handler(int signal_number);
void segv_signal_handler(int signal_number);
void secondary_segv_signal_handler(int signal_number);
void alarm_watchdog_handler(int signal_number);
void secondary_infinite_loop_handler(int signal_number);
