/*
 * Provides the base filter's chain behaviour and a pooled accumulator that stores written bytes in
 * a data queue. Filters chain through next_filter: forward_hook and get_error recurse down the
 * chain, and errors gather into sticky flags. Accumulator memory comes from a pool;
 * new_filter_accumulator constructs into it, and deleting an accumulator runs its destructor and
 * then returns the memory. Deleting through the base class's operator delete only logs the attempt
 * and frees nothing.
 */
#include "vorn_server_socket_filter.h"

#include "vorn_log.h"
#include "vorn_net_log.h"
#include "vorn_object_pool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

vorn_object_pool accumulator_pool("vorn_server_socket_filter_accumulator", 1024,
                                  sizeof(vorn_server_socket_filter_accumulator));
// The return value is kept only so that registering the exit function happens during static
// initialisation.
const int exit_registered = std::atexit(filter_accumulator_pool_exit);

} // namespace

int vorn_server_socket_filter::null_hook() { return 0; }

int vorn_server_socket_filter::forward_hook() { return next_filter ? next_filter->forward_hook() : 0; }

// The own flag keeps whatever the chain reported, so an error seen once stays set here.
int vorn_server_socket_filter::get_error()
{
  if (next_filter)
    error_flag |= next_filter->get_error();
  return error_flag;
}

void vorn_server_socket_filter::operator delete(void* memory, std::size_t size)
{
  filter_bad_delete(memory, static_cast<int>(size));
}

vorn_server_socket_filter_accumulator::vorn_server_socket_filter_accumulator() : queue(VORN_QUEUE_NO_LIMIT) {}

vorn_server_socket_filter_accumulator::~vorn_server_socket_filter_accumulator() { queue.release(); }

// The destructor has already released the queue by the time this runs; the memory then goes back
// to the pool rather than the heap.
void vorn_server_socket_filter_accumulator::operator delete(void* memory, std::size_t size)
{
  (void)size;
  filter_pool_delete_hook();
  free_filter_accumulator(memory);
}

// This empties the queue but leaves error_flag as it was.
void vorn_server_socket_filter_accumulator::clear() { queue.clear(); }

void vorn_server_socket_filter_accumulator::flush() {}

// A refused byte sets error_flag and returns 0, and the caller sees the refusal directly.
int vorn_server_socket_filter_accumulator::put_byte(int byte)
{
  int stored = queue.add_byte(static_cast<unsigned char>(byte));
  if (!stored)
    error_flag = 1;
  return stored;
}

void vorn_server_socket_filter_accumulator::put_string(const char* text)
{
  if (!text || !*text)
    return;
  if (queue.add_string(text) == 0)
    error_flag = 1;
}

void vorn_server_socket_filter_accumulator::put_block(const char* bytes, int n)
{
  if (n <= 0 || !bytes)
    return;
  if (queue.add_block(bytes, n) == 0)
    error_flag = 1;
}

// Example: with chunk size C, 1 byte gives (1+C-1)/C+1 = 2 chunks, C bytes give 2, and C+1 bytes
// give 3.
void vorn_server_socket_filter_accumulator::set_max_size(int bytes)
{
  queue.chunk_limit = bytes >= 1 ? (bytes + VORN_QUEUE_CHUNK_BYTES - 1) / VORN_QUEUE_CHUNK_BYTES + 1
                                 : static_cast<int>(VORN_QUEUE_NO_LIMIT);
}

void* alloc_filter_accumulator() { return accumulator_pool.get(); }

void free_filter_accumulator(void* accumulator)
{
  if (accumulator)
    accumulator_pool.put(accumulator);
}

vorn_server_socket_filter_accumulator* new_filter_accumulator()
{
  return new (alloc_filter_accumulator()) vorn_server_socket_filter_accumulator;
}

void filter_accumulator_pool_exit() {}

void filter_pool_delete_hook() {}

void filter_bad_delete(void* memory, int size)
{
  (void)memory;
  vorn_net_logf(VORN_LOG_CRITICAL, VORN_FAC_SERVER_SOCKET,
                "SEVERE Error in vorn_server_socket_filter memory allocation - delete called with size %d!  "
                "Orphaning memory.",
                size);
}

void filter_bad_delete_24(void* memory) { filter_bad_delete(memory, 24); }
