/*
 * Defines the client hook functions the server main calls, each of which can note its own name and
 * the server main section it ran in while recording is on. `start()` resets every piece of shared
 * state and turns recording on. `stop()` turns it off and keeps the notes for the test to read.
 * Stall reports are kept in their own list. The crash and signal-shutdown hooks write to the main
 * log file instead of noting.
 */
#include "recording_hooks.h"

#include "vorn_main_logfile.h"
#include "vorn_server_main.h"
#include "vorn_server_main_hooks.h"

namespace recording_hooks {

bool recording = false;
std::vector<record> calls;
std::vector<double> stall_reports;
int shutdown_result = 1;
void (*on_loop_start)() = nullptr;
volatile sig_atomic_t raise_in_signal_shutdown = 0;
volatile sig_atomic_t lag_detect_calls = 0;

void start()
{
  calls.clear();
  stall_reports.clear();
  shutdown_result = 1;
  on_loop_start = nullptr;
  raise_in_signal_shutdown = 0;
  lag_detect_calls = 0;
  recording = true;
}

void stop()
{
  recording = false;
  // The loop-start callback is dropped so it cannot run in a later test, but `calls` stays filled
  // for checks made after `stop()`.
  on_loop_start = nullptr;
}

std::vector<std::string> hook_names()
{
  std::vector<std::string> names;
  for (const record& call : calls)
    names.push_back(call.hook);
  return names;
}

namespace {
void note(const char* hook)
{
  if (!recording)
    return;
  const char* section = get_server_main_section();
  // A null section is stored as an empty string so each record always holds a valid string.
  calls.push_back({hook, section ? section : ""});
}
}  // namespace

}  // namespace recording_hooks

using namespace recording_hooks;

void client_pre_startup_hook(int, char**) { note("pre_startup"); }
void client_startup_hook() { note("startup"); }
void client_loop_start_hook()
{
  note("loop_start");
  if (on_loop_start)
    on_loop_start();
}
void client_after_input_hook() { note("after_input"); }
void client_second_tick_hook() { note("second_tick"); }
void client_stall_select_hook() { note("stall_select"); }
int client_shutdown_hook()
{
  note("shutdown");
  return shutdown_result;
}
void client_crash_report_hook()
{
  main_logfile_write("<crash report>");
  dump_stack_backtrace();
}
void client_signal_shutdown_hook(int signal_number)
{
  main_logfile_write("<signal shutdown ");
  main_logfile_write_int(signal_number);
  main_logfile_write(">");
  // When a test sets a signal number here, the hook raises that signal after writing its log line.
  if (raise_in_signal_shutdown)
    raise(raise_in_signal_shutdown);
}
// Written as a plain add rather than `++`, since incrementing a volatile is deprecated from C++20.
void client_lag_detect_hook() { lag_detect_calls = lag_detect_calls + 1; }
void client_stall_report(double seconds)
{
  if (recording)
    stall_reports.push_back(seconds);
}
