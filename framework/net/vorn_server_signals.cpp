#include "vorn_server_signals.h"

#include "vorn_forked_process.h"
#include "vorn_main_logfile.h"
#include "vorn_server_main_hooks.h"
#include "vorn_stop_signal.h"

#include <unistd.h>

#include <cstring>
#include <initializer_list>

volatile sig_atomic_t vorn_watchdog_counter = 0;

namespace {

enum {
  exit_status_segv = 2,
  exit_status_secondary_segv = 3,
  exit_status_infinite_loop = 4,
  exit_status_secondary_infinite_loop = 5,
  exit_status_signal = 6,
  exit_status_fpe = 7,
  infinite_loop_ticks = 119,
  lag_report_ticks = 2,
  infinite_loop_shutdown_seconds = 10,
};

// SA_NODEFER lets the same signal reach the secondary handler while the
// first one still runs its shutdown; without it a second SIGSEGV inside the
// handler would kill the process with the default action instead.
struct sigaction handler_action(void (*handler)(int))
{
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NODEFER | SA_RESTART;
  return action;
}

void set_handler(int signal_number, void (*handler)(int))
{
  const struct sigaction action = handler_action(handler);
  sigaction(signal_number, &action, nullptr);
}

void ignore_signal(int signal_number)
{
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_server_signal_handlers()
{
  prepare_stack_backtrace();
  ignore_signal(SIGPIPE);
  install_child_handler();
  set_handler(SIGSEGV, segv_signal_handler);
  set_handler(SIGALRM, alarm_watchdog_handler);
  set_handler(SIGFPE, fpe_signal_handler);
  // What the process brings on itself is reported however it was started.
  for (int signal_number : {SIGABRT, SIGBUS})
    set_handler(signal_number, signal_exit_handler);
  // A stop sent from outside that the process was started ignoring stays
  // ignored, and none is set to ignore on the way: one that waits, held
  // back by the application, reaches the handler once let through.
  for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
    vorn_take_stop_signal(signal_number, handler_action(signal_exit_handler));
}

void signal_exit_handler(int signal_number)
{
  main_logfile_write("\nSignal ");
  main_logfile_write_int(signal_number);
  main_logfile_write(" caught.  Exiting.\n");
  client_crash_report_hook();
  main_logfile_write("\nShutting down.\n\n");
  client_signal_shutdown_hook(signal_number);
  _exit(exit_status_signal);
}

void fpe_signal_handler(int)
{
  main_logfile_write("\nFloating point or divide by zero exception trapped.  Strings are:\n");
  client_crash_report_hook();
  main_logfile_write("\nShutting down.\n\n");
  client_signal_shutdown_hook(SIGFPE);
  _exit(exit_status_fpe);
}

void segv_signal_handler(int)
{
  set_handler(SIGSEGV, secondary_segv_signal_handler);
  main_logfile_write("\nSegmentation Fault...  strings are:\n");
  client_crash_report_hook();
  main_logfile_write("\nAttempting to gracefully shut down...\n\n");
  client_signal_shutdown_hook(SIGSEGV);
  _exit(exit_status_segv);
}

void secondary_segv_signal_handler(int)
{
  main_logfile_write("\nSecondary segmentation fault occurred...  strings are:\n");
  client_crash_report_hook();
  main_logfile_write("\nShutting down...\n\n");
  _exit(exit_status_secondary_segv);
}

void alarm_watchdog_handler(int)
{
  client_lag_detect_hook();
  vorn_watchdog_counter = vorn_watchdog_counter + 1;
  if (vorn_watchdog_counter > infinite_loop_ticks) {
    set_handler(SIGALRM, secondary_infinite_loop_handler);
    alarm(infinite_loop_shutdown_seconds);
    main_logfile_write("\nInfinite loop detected, strings are:\n");
    client_crash_report_hook();
    main_logfile_write("\nAttempting to gracefully shut down...\n\n");
    client_signal_shutdown_hook(SIGALRM);
    _exit(exit_status_infinite_loop);
  }
  if (vorn_watchdog_counter == lag_report_ticks) {
    main_logfile_write("\nServer lag detected, strings are:\n");
    client_crash_report_hook();
  }
  set_handler(SIGALRM, alarm_watchdog_handler);
  alarm(1);
}

void secondary_infinite_loop_handler(int)
{
  main_logfile_write("\nSecondary infinite loop detected, strings are:\n");
  client_crash_report_hook();
  main_logfile_write("\nShutting down.\n\n");
  _exit(exit_status_secondary_infinite_loop);
}
