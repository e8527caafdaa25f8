#pragma once
// The framework's process frame: boot, one main-loop iteration, shutdown and
// a complete loop for programs that own their loop. The application takes
// part through the hooks of vorn_server_main_hooks.h. Main thread only,
// except queue_main_thread_call, which any thread may call.

class vorn_event_base;

// 1 on success, 0 when the TLS set-up fails (then no signal handler is
// installed).
int vorn_server_main_boot(int argc, char** argv);
void vorn_server_main_loop_once();
// 0 when the latest iteration only looked: no socket was read, written,
// connected or closed, no per-second work and no queued call ran. The
// application may then skip work that only follows activity. Main thread.
int vorn_server_main_last_iteration_worked();
int vorn_server_main_shutdown();
int vorn_server_main(int argc, char** argv);
void server_main_request_exit();
int server_main_is_running();

// Runs the event on the main thread in the first iteration at or after
// delay_ms; the work queue owns the event from then on.
void queue_main_thread_call(vorn_event_base* event, int delay_ms);

// The name of the step now running, for the application's reports.
const char* get_server_main_section();
