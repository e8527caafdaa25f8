#include "vorn_object_pool.h"

#include "vorn_log.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Refills happen on several threads (GUI, updater): the totals are atomic.
std::atomic<int64_t> allocated_bytes{0};
std::atomic<int64_t> allocated_blocks{0};

// Every block stays listed for the life of the process. Pooled memory is
// never given back, and the list keeps it visibly held rather than lost to
// leak checkers once all of a block's objects are out of the pool.
struct held_block {
  void* block;
  held_block* next;
};
held_block* held_blocks = nullptr;
std::mutex held_blocks_mutex;

void hold(void* block)
{
  held_block* entry = static_cast<held_block*>(malloc(sizeof(held_block)));
  if (!entry)
    return;  // only the bookkeeping is lost, not the block
  std::lock_guard<std::mutex> lock(held_blocks_mutex);
  entry->block = block;
  entry->next = held_blocks;
  held_blocks = entry;
}

void* plain_malloc(unsigned long size) { return malloc(size); }
void* (*allocate_bytes)(unsigned long) = plain_malloc;

void log_allocation(const char* format, int64_t count, int64_t size, const char* type_name, int category)
{
  char line[512];
  snprintf(line, sizeof line, format, static_cast<long long>(count), static_cast<long long>(size),
           static_cast<long long>(count * size), type_name ? type_name : "(null)");
  log_string(line, category, VORN_FAC_BULK_ALLOC);
}

int clamp_to_int(int64_t value) { return value > INT_MAX ? INT_MAX : static_cast<int>(value); }

}  // namespace

void vorn_bulk_allocate_set_malloc_for_test(void* (*allocate)(unsigned long))
{
  allocate_bytes = allocate ? allocate : plain_malloc;
}

void* vorn_bulk_allocate(int object_size, const char* type_name, int block_bytes)
{
  int64_t size = object_size < 8 ? 8 : (static_cast<int64_t>(object_size) + 7) / 8 * 8;
  int64_t count = block_bytes > 0 ? block_bytes / size : 0;
  if (count < 1)
    count = 1;
  log_allocation("Allocating %6lld objects of size %6lld (%9lld bytes), type '%s'", count, size, type_name,
                 VORN_LOG_VERBOSE);

  char* block = static_cast<char*>(allocate_bytes(static_cast<unsigned long>(count * size)));
  if (!block) {
    log_allocation("Error in vorn_bulk_allocate(), malloc failed for %6lld objects of size %6lld (%9lld bytes), "
                   "type '%s'.  Trying single object.",
                   count, size, type_name, VORN_LOG_CRITICAL);
    count = 1;
    block = static_cast<char*>(allocate_bytes(static_cast<unsigned long>(size)));
    if (!block) {
      log_allocation("Error in vorn_bulk_allocate(), malloc failed for %6lld objects of size %6lld (%9lld bytes), "
                     "type '%s'.  Failing and exiting.",
                     1, size, type_name, VORN_LOG_CRITICAL);
      exit(1);
    }
  }
  hold(block);
  allocated_bytes += count * size;
  allocated_blocks += 1;
  for (int64_t i = 0; i < count; ++i) {
    char* object = block + i * size;
    *reinterpret_cast<void**>(object) = i + 1 < count ? object + size : nullptr;
  }
  return block;
}

void vorn_bulk_allocate_stats(int* bytes, int* blocks)
{
  if (bytes)
    *bytes = clamp_to_int(allocated_bytes.load());
  if (blocks)
    *blocks = clamp_to_int(allocated_blocks.load());
}
