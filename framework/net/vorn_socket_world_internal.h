#pragma once
// Pieces of the socket world shared between its source files only.

#include <cstdint>

// Unlinks every world socket whose close time has come and destroys it (or
// queues it on the destruct chain).
void unlink_and_destroy_due_sockets(int64_t now);

// Starts a read pass: forgets whether the previous one filled a bound.
void mark_read_pass_start();

// Counts a step of a pass that did something: a read, a connect or handshake
// step, a frame written, a failure, a closing socket.
void note_socket_work();
