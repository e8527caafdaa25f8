#include "vorn_server_loop_steps.h"

// Stand-ins: the socket world, the remote entries, the TLS context and the
// work queue are built on other branches; each step below calls its piece
// once that piece is merged. Until then an empty step is the behaviour of an
// empty world.

int tls_context_init() { return 1; }
void world_read_pass() {}
void world_input_pass() {}
void world_second_pass() {}
void world_write_pass() {}
void world_close_fds_for_child() {}
void remote_entries_second_tick() {}
void main_work_queue_run_due() {}
void main_work_queue_schedule(vorn_event_base*, int) {}
