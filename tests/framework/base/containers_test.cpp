/*
 * Checks the base containers against fixed expectations. The string and buffer hashes must give
 * set values. The pointer array keeps its first 64 slots inline before moving to the heap and
 * doubling. The void-pointer hash table grows, finds, removes, refuses duplicates and warns on
 * long chains. It hashes a stored item with one callback and a looked-up key with another, so the
 * two must agree for a matching pair.
 */
#include "vorn_pointer_array.h"
#include "vorn_string_hash.h"
#include "vorn_void_pointer_hash_table.h"

#include "log_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(StringHash, KnownValues)
{
  EXPECT_EQ(447547777u, vorn_string_hash(""));
  EXPECT_EQ(1257601186u, vorn_string_hash("abc"));
  EXPECT_EQ(2564960460u, vorn_buffer_hash(reinterpret_cast<const uint8_t*>("abc"), 3));
  // Bytes above 127 hash as unsigned values.
  EXPECT_NE(vorn_string_hash("\xe9"), vorn_string_hash("i"));
}

// Makes distinct, 8-aligned fake pointers that are only stored and compared, never dereferenced.
void* ptr(int i) { return reinterpret_cast<void*>(static_cast<intptr_t>(0x1000 + 8 * i)); }

TEST(PointerArray, StaysInlineFor64AndThenDoubles)
{
  vorn_pointer_array a;
  for (int i = 0; i < 64; ++i)
    a.append(ptr(i));
  EXPECT_EQ(a.inline_slots, a.data);
  EXPECT_EQ(64, a.capacity);
  // The 65th append leaves the inline slots and capacity goes from 64 to 128; it becomes 256 at
  // the 129th append and 512 at the 257th, so 300 items end in 512 slots.
  a.append(ptr(64));
  EXPECT_NE(a.inline_slots, a.data);
  EXPECT_EQ(128, a.capacity);
  for (int i = 65; i < 300; ++i)
    a.append(ptr(i));
  EXPECT_EQ(512, a.capacity);
  ASSERT_EQ(300, a.count);
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(ptr(i), a.data[i]);
  a.free();
  EXPECT_EQ(0, a.count);
}

TEST(PointerArray, RemoveAtKeepsOrderAndIgnoresBadIndexes)
{
  vorn_pointer_array a;
  a.append(ptr(1));
  a.append(ptr(2));
  a.append(ptr(3));
  // Index -1 and index 3 (equal to the count) are out of range and change nothing; removal shifts
  // later items down, so order is kept.
  a.remove_at(-1);
  a.remove_at(3);
  ASSERT_EQ(3, a.count);
  a.remove_at(0);
  ASSERT_EQ(2, a.count);
  EXPECT_EQ(ptr(2), a.data[0]);
  EXPECT_EQ(ptr(3), a.data[1]);
  a.remove_at(1);
  ASSERT_EQ(1, a.count);
  EXPECT_EQ(ptr(2), a.data[0]);
}

// Items are named records; the key is the name.
struct named {
  std::string name;
};
// hash_item and hash_key must agree: an item named item3 and the key "item3" both hash the same
// name string, or find would look in the wrong bucket.
uint32_t hash_item(const void* item) { return vorn_string_hash(static_cast<const named*>(item)->name.c_str()); }
uint32_t hash_key(const void* key) { return vorn_string_hash(static_cast<const char*>(key)); }
int item_matches(const void* item, const void* key)
{
  return static_cast<const named*>(item)->name == static_cast<const char*>(key);
}
// Everything in one bucket, to make chains long.
uint32_t constant_hash(const void*) { return 7; }

struct hash_table_fixture : ::testing::Test {
  vorn_void_pointer_hash_table table{hash_item, hash_key, item_matches};
  std::vector<named> items;

  void make_items(int n)
  {
    items.resize(n);
    for (int i = 0; i < n; ++i)
      items[i].name = "item" + std::to_string(i);
  }
};

TEST_F(hash_table_fixture, GrowsOnlyWhenMoreThanHalfFull)
{
  make_items(130);
  for (int i = 0; i < 129; ++i)
    table.add(&items[i]);
  // After 129 adds the table still has 256 buckets; the 130th add doubles it to 512, and the mask
  // is the bucket count minus one.
  EXPECT_EQ(256u, table.bucket_count());
  table.add(&items[129]);
  EXPECT_EQ(512u, table.bucket_count());
  EXPECT_EQ(511u, table.mask());
  EXPECT_EQ(130, table.count());
  for (int i = 0; i < 130; ++i)
    EXPECT_EQ(&items[i], table.find(items[i].name.c_str())) << i;
}

TEST_F(hash_table_fixture, ManyItemsAddedFoundAndRemoved)
{
  make_items(5000);
  for (named& item : items)
    table.add(&item);
  EXPECT_EQ(5000, table.count());
  // 5000 items end in 16384 buckets, since 8192 buckets would be less than twice the count.
  EXPECT_EQ(16384u, table.bucket_count());
  for (int i = 0; i < 5000; i += 2)
    ASSERT_EQ(1, table.remove(&items[i]));
  EXPECT_EQ(2500, table.count());
  for (int i = 0; i < 5000; ++i)
    EXPECT_EQ(i % 2 ? &items[i] : nullptr, table.find(items[i].name.c_str())) << i;

  vorn_void_pointer_hash_table_contents snapshot;
  snapshot.add(table);
  ASSERT_EQ(2500, snapshot.count);
  std::set<void*> seen(snapshot.items, snapshot.items + snapshot.count);
  EXPECT_EQ(2500u, seen.size());
  EXPECT_EQ(0u, seen.count(&items[0]));
  EXPECT_EQ(1u, seen.count(&items[1]));

  table.remove_all();
  EXPECT_EQ(0, table.count());
  EXPECT_EQ(nullptr, table.find("item1"));
  // An emptied table gives a snapshot of count 0 with a null items pointer.
  snapshot.add(table);
  EXPECT_EQ(0, snapshot.count);
  EXPECT_EQ(nullptr, snapshot.items);
}

TEST_F(hash_table_fixture, DuplicatesAreRefusedAndUnknownRemovesFail)
{
  make_items(2);
  table.add(&items[0]);
  log_capture log;
  // Adding the same pointer again is refused with a logged error and the count stays 1; remove
  // returns 1 only for an item that is present.
  table.add(&items[0]);
  EXPECT_EQ(1, table.count());
  EXPECT_TRUE(log.contains("Error in vorn_void_pointer_hash_table::add(), attempt to add duplicate thing.\n"));
  EXPECT_EQ(0, table.remove(&items[1]));
  EXPECT_EQ(1, table.remove(&items[0]));
  EXPECT_EQ(0, table.remove(&items[0]));
}

TEST(HashTable, CrowdedBucketWarnsButStillAdds)
{
  // constant_hash serves as both item and key hash, so all 60 items chain in bucket 7 and each
  // lookup compares names along that one chain.
  vorn_void_pointer_hash_table table(constant_hash, constant_hash, item_matches);
  std::vector<named> items(60);
  for (int i = 0; i < 60; ++i)
    items[i].name = "n" + std::to_string(i);
  log_capture log;
  for (named& item : items)
    table.add(&item);
  EXPECT_EQ(60, table.count());
  // The warning names 51 things in bucket 7, yet every add still goes through, as the count of 60
  // shows.
  EXPECT_TRUE(log.contains("Error in vorn_void_pointer_hash_table::add(), found 51 things in bucket 7.\n"))
      << log.text();
  // The newest item is at the head of the bucket: the snapshot lists it first.
  vorn_void_pointer_hash_table_contents snapshot;
  snapshot.add(table);
  ASSERT_EQ(60, snapshot.count);
  EXPECT_EQ(&items[59], snapshot.items[0]);
  EXPECT_EQ(&items[0], snapshot.items[59]);
  EXPECT_EQ(&items[30], table.find("n30"));
}

}  // namespace
