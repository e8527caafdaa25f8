/*
 * Tests the bulk allocator and the object pool built on it. vorn_bulk_allocate cuts one block into
 * a chain of free objects, where the first pointer-sized word of each object holds the next
 * object's address. vorn_bulk_allocate_stats reports running byte and block totals, which the
 * tests compare before and after each call. A fixture swaps in a malloc that fails on demand, to
 * exercise the single-object fallback and the exit taken when even that fails.
 */
#include "vorn_object_pool.h"

#include "log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace {

// Counts the objects by following each object's first word until it reads null, so it works only
// on a chain laid out as vorn_bulk_allocate builds it.
int chain_length(void* head)
{
  int n = 0;
  for (void* p = head; p; p = *static_cast<void**>(p))
    ++n;
  return n;
}

TEST(BulkAllocate, CutsOneBlockIntoAChain)
{
  // The rows expect each size rounded up to a multiple of 8, with 8 as the least. For example, 13
  // is spaced at 16, so 64 bytes give 4 objects. A block of 0 bytes, or one smaller than an
  // object, yields a single object: 100 in 50 bytes gives one object of 104.
  struct row {
    int object_size;
    int block_bytes;
    int objects;
    int spacing;
  } rows[] = {
      {1, 0, 1, 8},          {48, 65536, 1365, 48}, {1056, 0, 1, 1056}, {13, 64, 4, 16},
      {-5, 100, 12, 8},      {100, 50, 1, 104},
  };
  for (const row& r : rows) {
    int bytes_before, blocks_before, bytes_after, blocks_after;
    vorn_bulk_allocate_stats(&bytes_before, &blocks_before);
    char* head = static_cast<char*>(vorn_bulk_allocate(r.object_size, "test type", r.block_bytes));
    vorn_bulk_allocate_stats(&bytes_after, &blocks_after);
    EXPECT_EQ(r.objects, chain_length(head)) << r.object_size << "/" << r.block_bytes;
    if (r.objects > 1) {
      // The second object starts one spacing after the head, so the chain runs forward through the
      // block.
      EXPECT_EQ(head + r.spacing, *reinterpret_cast<char**>(head));
    }
    // The byte total grows by what was handed out, not by what was asked for: 1365 * 48 = 65520,
    // not 65536.
    EXPECT_EQ(r.objects * r.spacing, bytes_after - bytes_before);
    EXPECT_EQ(1, blocks_after - blocks_before);
  }
}

TEST(BulkAllocate, LogsEachBlock)
{
  log_capture log;
  vorn_bulk_allocate(48, "struct sample", 65536);
  EXPECT_TRUE(log.contains("Allocating   1365 objects of size     48 (    65520 bytes), type 'struct sample'\n"))
      << log.text();
}

// How many of the next malloc calls return null before real allocation resumes.
int failures_left = 0;
void* failing_malloc(unsigned long size)
{
  if (failures_left > 0) {
    --failures_left;
    return nullptr;
  }
  return malloc(size);
}

// Installs the failing malloc for one test and restores the default on teardown, so later tests
// allocate normally.
struct failing_allocator : ::testing::Test {
  failing_allocator() { vorn_bulk_allocate_set_malloc_for_test(failing_malloc); }
  ~failing_allocator() override { vorn_bulk_allocate_set_malloc_for_test(nullptr); }
};

TEST_F(failing_allocator, FallsBackToOneObject)
{
  log_capture log;
  // Only the 65520-byte block fails; the retry for a single object succeeds.
  failures_left = 1;
  void* head = vorn_bulk_allocate(48, "struct sample", 65536);
  EXPECT_EQ(1, chain_length(head));
  EXPECT_TRUE(log.contains("Error in vorn_bulk_allocate(), malloc failed for   1365 objects of size     48 "
                           "(    65520 bytes), type 'struct sample'.  Trying single object."))
      << log.text();
}

TEST_F(failing_allocator, ExitsWhenNotEvenOneObjectCanBeHad)
{
  // Both the block and the single-object retry fail. EXPECT_EXIT runs the body in a child process,
  // so the counter is set inside it.
  EXPECT_EXIT(
      {
        failures_left = 2;
        vorn_bulk_allocate(48, "struct sample", 65536);
      },
      ::testing::ExitedWithCode(1), "");
}

// Pools on different threads refill at the same time; no total may be lost.
TEST(BulkAllocate, TotalsStayExactUnderConcurrentRefills)
{
  int bytes_before, blocks_before, bytes_after, blocks_after;
  vorn_bulk_allocate_stats(&bytes_before, &blocks_before);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i)
        vorn_bulk_allocate(8, "concurrent", 0);
    });
  for (std::thread& t : threads)
    t.join();
  vorn_bulk_allocate_stats(&bytes_after, &blocks_after);
  // Each of 4 threads makes 2000 calls, giving 8000 blocks. A block size of 0 gives one 8-byte
  // object per block, so 8000 * 8 = 64000 bytes.
  EXPECT_EQ(8000, blocks_after - blocks_before);
  EXPECT_EQ(64000, bytes_after - bytes_before);
}

struct sample_chunk {
  sample_chunk* next;
  char text[1000];
};

TEST(ObjectPool, RefillsInBlocksAndReusesLastPutFirst)
{
  // A pool of this case alone: one kept from an earlier run of the case in
  // the same program would start with free objects and refill later.
  vorn_object_pool pool("struct sample_chunk", 262144, sizeof(sample_chunk));
  // Taking one object more than a block holds forces a second refill, hence the two blocks
  // expected below.
  int per_block = 262144 / static_cast<int>(sizeof(sample_chunk));
  int blocks_before, blocks_after;
  vorn_bulk_allocate_stats(nullptr, &blocks_before);
  std::set<void*> distinct;
  void* last = nullptr;
  for (int i = 0; i < per_block + 1; ++i) {
    last = pool.get();
    distinct.insert(last);
  }
  vorn_bulk_allocate_stats(nullptr, &blocks_after);
  EXPECT_EQ(2, blocks_after - blocks_before);
  EXPECT_EQ(static_cast<size_t>(per_block + 1), distinct.size());

  // put pushes onto the front of the free list, so the object put last comes back first.
  void* other = pool.get();
  pool.put(other);
  pool.put(last);
  EXPECT_EQ(last, pool.get());
  EXPECT_EQ(other, pool.get());
}

}  // namespace
