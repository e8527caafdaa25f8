#pragma once
// The application's part in the framework's main loop. The framework calls
// these functions directly by name at fixed points of its boot, of every loop
// iteration, of its shutdown and of its fatal-signal and watchdog handlers;
// nothing registers them. Every program that links the server main must
// define all eleven: the client defines its own, other programs (tools,
// tests) link the empty set in the vorn_empty_hooks library.
//
// Threads: all of them run on the main thread. client_crash_report_hook,
// client_signal_shutdown_hook and client_lag_detect_hook run inside signal
// handlers and may only use async-signal-safe calls (main_logfile_write and
// its siblings are made for that).
//
// C linkage: the symbol names are the hook names, so a link can ask for the
// application's hooks by name (the client's build does, see
// client/CMakeLists.txt).

extern "C" {

void client_pre_startup_hook(int argc, char** argv);
void client_startup_hook();
void client_loop_start_hook();
void client_after_input_hook();
void client_second_tick_hook();
void client_stall_select_hook();
int client_shutdown_hook();
void client_crash_report_hook();
void client_signal_shutdown_hook(int signal_number);
void client_lag_detect_hook();
void client_stall_report(double seconds);
}
