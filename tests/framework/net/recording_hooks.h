#pragma once
// The framework_net test program's own application hooks: they record what
// the server main calls (while recording is on) so tests can check the
// order, and the hooks that run inside signal handlers write a marker line
// through main_logfile_write. They replace the empty hooks for this program.
// Test thread only.

#include <csignal>
#include <string>
#include <vector>

namespace recording_hooks {

struct record {
  std::string hook;
  std::string section;  // the server main's section at the time of the call
};

extern bool recording;
extern std::vector<record> calls;
extern std::vector<double> stall_reports;
extern int shutdown_result;
// Called by client_loop_start_hook while set (for ending vorn_server_main).
extern void (*on_loop_start)();
// A signal that client_signal_shutdown_hook raises, to reach the secondary
// handlers; 0 raises nothing.
extern volatile sig_atomic_t raise_in_signal_shutdown;
extern volatile sig_atomic_t lag_detect_calls;

void start();  // clears everything and turns recording on
void stop();
std::vector<std::string> hook_names();

}  // namespace recording_hooks
