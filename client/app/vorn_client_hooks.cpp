/*
 * The hooks the framework's main loop calls, filled in for the client. The crash, lag-detect and
 * stall-report hooks share section names: client_section_name says what the client is doing, and
 * lag detection copies it into stall_section_name. The crash and stall reports write these names
 * to the main log file. The resize_debug functions print nested start and end lines to standard
 * output, indented by depth.
 */
#include "vorn_client_hooks.h"

#include "vorn_main_logfile.h"
#include "vorn_server_main_hooks.h"

#include <cstdio>

const char* volatile client_section_name = nullptr;
const char* volatile stall_section_name = nullptr;
int resize_debug_depth = 0;

namespace {
enum { stall_line_size = 1024 };
const double stall_report_limit = 1.0;
}  // namespace

// The client does its own work in its timer ticks, not inside the
// framework's loop, so most hooks are empty.
void client_pre_startup_hook(int, char**) {}
// This text follows "Section: " in a crash report written after the boot.
void client_startup_hook() { client_section_name = "boot complete"; }
void client_loop_start_hook() {}
void client_after_input_hook() {}
void client_second_tick_hook() {}
// The 20 ms timer paces the loop; nothing waits here.
void client_stall_select_hook() {}
int client_shutdown_hook() { return 1; }

void client_crash_report_hook()
{
  dump_stack_backtrace();
  main_logfile_write("\nSection: ");
  main_logfile_write(client_section_name);
  main_logfile_write("\n");
}

void client_signal_shutdown_hook(int) {}

// A snapshot taken when the lag is detected, so the stall report names that section even if
// client_section_name has changed since.
void client_lag_detect_hook() { stall_section_name = client_section_name; }

void client_stall_report(double seconds)
{
  if (seconds <= stall_report_limit && seconds >= -stall_report_limit)
    return;
  char line[stall_line_size];
  // Read once into a local, so the null check and the print use the same value.
  const char* section = stall_section_name;
  if (section)
    snprintf(line, sizeof line, "Main loop stall detected - %.3f seconds, section %s.\n", seconds,
             section);
  else
    snprintf(line, sizeof line, "Main loop stall detected - %.3f seconds.\n", seconds);
  main_logfile_write(line);
}

void resize_debug_function(const char* text, int end_flag, int a, int b)
{
  // Flushing every output stream before and after keeps these lines in order with output buffered
  // elsewhere.
  fflush(nullptr);
  // A start line opens a level and adds 3 to the indent; an end line removes 3 first. For example,
  // an outer start prints at 0, an inner start at 3, the inner end at 3 and the outer end at 0.
  if (!end_flag) {
    // A negative depth is printed with no indent rather than passed as a negative width.
    printf("%*s%s - start %4d, %4d\n", resize_debug_depth > 0 ? resize_debug_depth : 0, "",
           text ? text : "(null)", a, b);
    resize_debug_depth += 3;
  } else {
    resize_debug_depth -= 3;
    printf("%*s%s - end   %4d, %4d\n", resize_debug_depth > 0 ? resize_debug_depth : 0, "",
           text ? text : "(null)", a, b);
    if (resize_debug_depth < 0)
      printf("Error in resize_debug_function(), negative depth %d?\n", resize_debug_depth);
  }
  fflush(nullptr);
}

void resize_debug_window(const char* text, int end_flag, wxWindow* window)
{
  // A null window is reported as 0 x 0.
  wxSize size = window ? window->GetSize() : wxSize(0, 0);
  resize_debug_function(text, end_flag, size.GetWidth(), size.GetHeight());
}

void resize_debug_event(const char* text, int end_flag, const wxSize& size)
{
  resize_debug_function(text, end_flag, size.GetWidth(), size.GetHeight());
}
