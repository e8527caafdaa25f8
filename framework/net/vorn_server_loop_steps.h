#pragma once
// The server main's calls into the other pieces of the framework, gathered
// in one place: the socket world's passes, the remote-entry tick, the TLS
// context and the main loop's work queue. Main thread only.

struct vorn_event_base;

int tls_context_init();
void world_read_pass();
void world_input_pass();
void world_second_pass();
void world_write_pass();
void world_close_fds_for_child();
void remote_entries_second_tick();
void main_work_queue_run_due();
void main_work_queue_schedule(vorn_event_base* event, int delay_ms);
