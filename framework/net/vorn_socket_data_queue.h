#pragma once
// A first-in first-out byte queue made of fixed chunks, bounded by a chunk
// limit or unbounded. Sockets, filters, the frame layer and the HTTP engine
// keep their incoming and outgoing bytes in these.
//
// Threads: a queue belongs to one thread (its owner); only the chunk free
// list behind it is shared. The queue owns its chunks.

#include "vorn_fixed_string.h"
#include "vorn_socket_queue_chunk.h"

// Any chunk limit of 0 or below means "no limit"; this is the one value
// owners use to say so.
enum { VORN_QUEUE_NO_LIMIT = -1 };

struct vorn_socket_data_queue {
  private_socket_queue_buffer* first_chunk = nullptr;
  private_socket_queue_buffer* write_chunk = nullptr;
  int chunk_limit = VORN_QUEUE_NO_LIMIT;
  int chunk_count = 0;
  int overflow = 0;

  vorn_socket_data_queue() = default;
  explicit vorn_socket_data_queue(int limit) : chunk_limit(limit) {}
  ~vorn_socket_data_queue() { release(); }
  vorn_socket_data_queue(const vorn_socket_data_queue&) = delete;
  vorn_socket_data_queue& operator=(const vorn_socket_data_queue&) = delete;

  bool has_limit() const { return chunk_limit > 0; }

  int try_create_new_buffer();
  int add_byte(unsigned char byte);
  int add_block(const void* bytes, int n);
  int add_string(const char* text);
  int read_block(void* dest, int n);
  // Takes one line (without its line feed) into dest; see the .cpp.
  int get_line(vorn_fixed_string& dest);
  int copy_text_without_remove(vorn_fixed_string& dest);
  int get_data_size() const;
  // Free bytes under the limit; -1 for a queue without limit.
  int get_remaining_space() const;
  int is_empty() const;
  void clear();
  void release();

private:
  // The end of the chunk list, so that appending never walks the list.
  private_socket_queue_buffer* last_chunk = nullptr;

  // Drops the first chunk once everything in it is read and it is full.
  void release_first_chunk();
};
