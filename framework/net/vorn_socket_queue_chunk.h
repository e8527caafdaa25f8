#pragma once
// One fixed chunk of a byte queue, and the process-wide free list that
// chunks come from and go back to. Chunks are never given back to the
// system: a released chunk waits on the free list for the next queue.
//
// Threads: the free list is shared by the main thread and the updater
// thread and is guarded by a mutex; a chunk itself belongs to the queue
// that holds it.

enum { VORN_QUEUE_CHUNK_BYTES = 4072 };

struct private_socket_queue_buffer {
  int write_position;
  int read_position;
  private_socket_queue_buffer* next;
  char data[VORN_QUEUE_CHUNK_BYTES];

  bool is_full() const { return write_position >= VORN_QUEUE_CHUNK_BYTES; }

  // A reset chunk from the free list, or a new one when the list is empty;
  // null only when memory is exhausted.
  static private_socket_queue_buffer* get_buffer();
};

// Puts every chunk of the chain on the free list and empties the chain.
void private_socket_queue_buffer_release_list(private_socket_queue_buffer** chain);

// Number of chunks waiting on the free list (for tests and statistics).
int private_socket_queue_buffer_free_count();
