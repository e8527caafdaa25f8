/*
 * Forwards each step of the server main to the socket world's static passes, the remote-entry
 * tick, the TLS set-up and the global timed event queue, so the main loop calls plain functions
 * only.
 */
#include "vorn_server_loop_steps.h"

#include "vorn_remote_server_entry.h"
#include "vorn_server_socket.h"
#include "vorn_ssl_context.h"
#include "vorn_timed_event_queue.h"

int tls_context_init() { return init_ssl(); }
void world_read_pass() { vorn_server_socket::read_sockets(); }
void world_input_pass() { vorn_server_socket::process_sockets_input(); }
void world_second_pass() { vorn_server_socket::sockets_second_tick(); }
void world_write_pass() { vorn_server_socket::write_sockets(); }
void world_close_fds_for_child() { vorn_server_socket::close_world_socket_fds(); }
void remote_entries_second_tick() { remote_server_entries_tick(); }
void main_work_queue_run_due() { vorn_global_timed_event_queue.run_due(); }
void main_work_queue_schedule(vorn_event_base* event, int delay_ms)
{
  // Events go into the same queue that main_work_queue_run_due drains.
  vorn_global_timed_event_queue.schedule(event, delay_ms);
}
