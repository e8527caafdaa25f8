#include "vorn_server_main.h"

#include "vorn_forked_process.h"
#include "vorn_log.h"
#include "vorn_loop_stats.h"
#include "vorn_remote_server_entry.h"
#include "vorn_server_clock.h"
#include "vorn_server_main_hooks.h"
#include "vorn_server_signals.h"
#include "vorn_server_socket.h"
#include "vorn_ssl_context.h"
#include "vorn_timed_event_queue.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

namespace {

int running = 0;
int64_t last_second_handled = 0;
// Set while an iteration runs. A call from inside one (an application that
// runs a nested event loop from a callback, whose timer calls the iteration
// again) would let the inner read pass destroy a socket whose callback is
// still on the stack; such a call does nothing, and says so once.
int iteration_running = 0;
int nested_call_reported = 0;
// Whether the latest iteration did anything beyond looking: a socket step,
// the per-second work or a queued call.
int last_iteration_worked = 1;
// Word-sized and read by the application's reports, possibly from a signal
// handler.
const char* volatile current_section = nullptr;

void enter_section(const char* name) { current_section = name; }
void run_iteration();

void run_second_work()
{
  vorn_server_socket::sockets_second_tick();
  remote_server_entries_tick();
  client_second_tick_hook();
  int64_t before = last_second_handled;
  ++last_second_handled;
  if (last_second_handled != vorn_server_clock_seconds) {
    char line[128];
    snprintf(line, sizeof line, "Server main loop lag detect - time skip of %d seconds.",
             static_cast<int>(vorn_server_clock_seconds - before));
    log_string(line, VORN_LOG_VERBOSE, VORN_FAC_SERVER_MAIN);
    last_second_handled = vorn_server_clock_seconds;
  }
}

}  // namespace

int vorn_server_main_boot(int argc, char** argv)
{
  running = 0;  // until this boot has succeeded
  umask(037);
  update_server_time();
  record_boot_time();
  enter_section("server_main_pre_startup");
  client_pre_startup_hook(argc, argv);
  if (!init_ssl()) {
    log_string("Boot failed, SSL startup is broken.", VORN_LOG_CRITICAL, VORN_FAC_SERVER_MAIN);
    return 0;
  }
  install_server_signal_handlers();
  enter_section("server_main_startup");
  client_startup_hook();
  update_server_time();
  loop_stats_reset();
  log_string("Boot complete.  Entering main loop.", VORN_LOG_VERBOSE, VORN_FAC_SERVER_MAIN);
  running = 1;
  last_second_handled = vorn_server_clock_seconds;
  return 1;
}

void vorn_server_main_loop_once()
{
  if (iteration_running) {
    if (!nested_call_reported)
      log_string("Error in vorn_server_main_loop_once(), called from inside an iteration; the call is ignored.",
                 VORN_LOG_BAD_CALL, VORN_FAC_SERVER_MAIN);
    nested_call_reported = 1;
    return;
  }
  iteration_running = 1;
  run_iteration();
  iteration_running = 0;
  nested_call_reported = 0;
}

namespace {

void run_iteration()
{
  const unsigned work_before = vorn_server_socket::socket_work_count();
  int worked = 0;
  enter_section("update server timestamp");
  update_server_time();

  enter_section("main loop get time");
  refresh_last_time_text();
  loop_stats_update();

  enter_section("main loop start");
  vorn_watchdog_counter = 0;
  client_loop_start_hook();

  enter_section("read sockets");
  vorn_server_socket::read_sockets();

  enter_section("player command parsing");
  vorn_server_socket::process_sockets_input();
  client_after_input_hook();
  if (last_second_handled != vorn_server_clock_seconds) {
    run_second_work();
    worked = 1;
  }
  if (vorn_global_timed_event_queue.run_due() > 0)
    worked = 1;

  enter_section("write sockets");
  vorn_server_socket::write_sockets();

  enter_section("stall select");
  client_stall_select_hook();

  enter_section("server reap children");
  reap_forked_processes();
  last_iteration_worked = worked || vorn_server_socket::socket_work_count() != work_before;
}

}  // namespace

int vorn_server_main_shutdown()
{
  fflush(nullptr);
  return client_shutdown_hook();
}

int vorn_server_main(int argc, char** argv)
{
  if (!vorn_server_main_boot(argc, argv))
    return 1;
  while (running)
    vorn_server_main_loop_once();
  return vorn_server_main_shutdown();
}

int vorn_server_main_last_iteration_worked() { return last_iteration_worked; }

void server_main_request_exit() { running = 0; }
int server_main_is_running() { return running; }

void queue_main_thread_call(vorn_event_base* event, int delay_ms)
{
  vorn_global_timed_event_queue.schedule(event, delay_ms);
}

const char* get_server_main_section() { return current_section; }
