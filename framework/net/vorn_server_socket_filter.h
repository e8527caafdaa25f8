#pragma once
// Socket filters: byte sinks that a socket writes its outgoing text into,
// chainable through a next pointer. The accumulator collects the bytes in a
// data queue, from which its owning socket cuts output frames.
//
// Threads: main thread only. The owning socket owns its filters; filters
// come from pools and end only through them (plain delete refuses to free).

#include "vorn_socket_data_queue.h"

#include <cstddef>

class vorn_server_socket_filter {
public:
  vorn_server_socket_filter* next_filter = nullptr;
  int error_flag = 0;

  virtual int null_hook();
  virtual void clear() = 0;
  virtual void flush() = 0;
  virtual int put_byte(int byte) = 0;
  virtual void put_string(const char* text) = 0;
  virtual void put_block(const char* bytes, int n) = 0;
  virtual int forward_hook();
  // The own error flag with the rest of the chain's ORed in.
  virtual int get_error();

  virtual ~vorn_server_socket_filter() = default;
  // Filters are pooled: an ordinary delete logs and leaves the memory alone.
  static void operator delete(void* memory, std::size_t size);
};

class vorn_server_socket_filter_accumulator : public vorn_server_socket_filter {
public:
  vorn_socket_data_queue queue;

  vorn_server_socket_filter_accumulator();
  ~vorn_server_socket_filter_accumulator() override;

  void clear() override;
  void flush() override;
  int put_byte(int byte) override;
  void put_string(const char* text) override;
  void put_block(const char* bytes, int n) override;

  // Bounds the queue to hold at least `bytes` (rounded up to chunks, plus
  // one); 0 or less removes the bound.
  void set_max_size(int bytes);

  // Deleting an accumulator hands it back to its pool.
  static void operator delete(void* memory, std::size_t size);
};

// Raw pooled memory for an accumulator; construct it with placement new.
void* alloc_filter_accumulator();
// Returns the memory to the pool without destruction.
void free_filter_accumulator(void* accumulator);
// A constructed accumulator from the pool (alloc + construct).
vorn_server_socket_filter_accumulator* new_filter_accumulator();
// Run at exit, registered when the pool is built. Pooled accumulators are
// never given back, so there is nothing for it to do.
void filter_accumulator_pool_exit();
void filter_pool_delete_hook();
void filter_bad_delete(void* memory, int size);
void filter_bad_delete_24(void* memory);
