#pragma once
// One output frame of a connection socket: up to 15996 bytes that are
// written to the peer, possibly over several write passes, keeping the
// write position across partial writes. Frames come from a pool and go back
// to it.
//
// Threads: main thread only (the frame pool has no lock). Whoever holds a
// frame owns it until it is handed back with vorn_socket_buffer_put.

#include <cstdint>
#include <openssl/ssl.h>

struct vorn_socket_data_queue;

enum { VORN_SOCKET_BUFFER_BYTES = 16000, VORN_SOCKET_BUFFER_MAX_FILL = 15996 };

struct vorn_socket_buffer {
  vorn_socket_buffer* next;
  uint16_t length;
  uint16_t write_position;
  char data[VORN_SOCKET_BUFFER_BYTES];

  // Moves as many bytes as fit from the queue behind the data; returns how
  // many moved.
  int fill_from_queue(vorn_socket_data_queue* queue);
  // 0 written completely, 1 to be tried again, -1 the connection failed.
  int try_write(SSL* tls, int descriptor);
};

// A frame with next null and length and write position 0.
vorn_socket_buffer* vorn_socket_buffer_get();
void vorn_socket_buffer_put(vorn_socket_buffer* frame);
// Returns every frame of the list to the pool and empties the list.
void vorn_socket_buffer_put_list(vorn_socket_buffer** list);
// Run at exit, registered when the pool is built. Pooled frames are never
// given back, so there is nothing for it to do.
void socket_buffer_pool_exit();
