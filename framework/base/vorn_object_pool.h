#pragma once
// Typed free-list pools: one static pool per pooled type, refilled in large
// blocks from vorn_bulk_allocate and never giving memory back, not even at
// exit. Free objects are chained through their first 8 bytes; get and put
// are two pointer moves, last in first out, and get never fails (a refill
// that cannot get one object ends the process with status 1).
// Each pool belongs to one thread (its owner's); only the bulk-allocation
// totals are shared, and they are atomic.

#include <cstdint>

// One heap block of block_bytes (at least one object) cut into a NULL-ended
// chain of objects of object_size rounded up to a multiple of 8.
void* vorn_bulk_allocate(int object_size, const char* type_name, int block_bytes);
// The bytes and blocks handed out by vorn_bulk_allocate since start.
void vorn_bulk_allocate_stats(int* bytes, int* blocks);
// Tests only: replaces malloc for the bulk allocator (NULL restores it).
void vorn_bulk_allocate_set_malloc_for_test(void* (*allocate)(unsigned long));

struct vorn_object_pool {
  void* free_head;
  const char* type_name;
  int block_bytes;
  int object_size;

  constexpr vorn_object_pool(const char* name, int block, int size)
      : free_head(nullptr), type_name(name), block_bytes(block), object_size(size)
  {
  }
  vorn_object_pool(const vorn_object_pool&) = delete;
  vorn_object_pool& operator=(const vorn_object_pool&) = delete;
  // Pooled memory is never freed.
  ~vorn_object_pool() = default;

  void refill() { free_head = vorn_bulk_allocate(object_size, type_name, block_bytes); }

  // Uninitialised memory of object_size bytes; the caller sets every field.
  void* get()
  {
    if (!free_head)
      refill();
    void* object = free_head;
    free_head = *static_cast<void**>(object);
    return object;
  }

  void put(void* object)
  {
    *static_cast<void**>(object) = free_head;
    free_head = object;
  }
};
