// The application hooks of the server main for programs that are not the
// client (tools, tests, benchmarks): nothing happens at any of the points
// where the framework calls them, and the shutdown succeeds.

#include "vorn_server_main_hooks.h"

void client_pre_startup_hook(int, char**) {}
void client_startup_hook() {}
void client_loop_start_hook() {}
void client_after_input_hook() {}
void client_second_tick_hook() {}
void client_stall_select_hook() {}
int client_shutdown_hook() { return 1; }
void client_crash_report_hook() {}
void client_signal_shutdown_hook(int) {}
void client_lag_detect_hook() {}
void client_stall_report(double) {}
