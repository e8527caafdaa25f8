#pragma once
// A chained hash table of pointers whose hashing and matching the user
// supplies. The table owns its nodes and its bucket array, never the items.
// Keeps its load at or below one half by doubling before an add.
// Belongs to one thread; nothing here locks.

#include <cstdint>

struct vorn_void_pointer_hash_node {
  void* item;
  vorn_void_pointer_hash_node* next;
  uint32_t hash;
};

typedef uint32_t (*vorn_hash_of_item)(const void* item);
typedef uint32_t (*vorn_hash_of_key)(const void* key);
typedef int (*vorn_item_matches_key)(const void* item, const void* key);

class vorn_void_pointer_hash_table {
public:
  // key_hash(key) must equal item_hash(item) for the item the key finds.
  vorn_void_pointer_hash_table(vorn_hash_of_item item_hash, vorn_hash_of_key key_hash,
                               vorn_item_matches_key match);
  ~vorn_void_pointer_hash_table() { clear(); }
  vorn_void_pointer_hash_table(const vorn_void_pointer_hash_table&) = delete;
  vorn_void_pointer_hash_table& operator=(const vorn_void_pointer_hash_table&) = delete;

  // Refuses the very same pointer twice (with a log line).
  void add(void* item);
  // The first item in the key's bucket that matches it, or NULL.
  void* find(const void* key) const;
  // 1 when exactly this pointer was stored and is now gone; else 0.
  int remove(void* item);
  // Forgets every item; keeps the buckets.
  void remove_all();
  // The teardown: nodes and buckets go; unusable until constructed again.
  void clear();
  // Doubles the buckets, reusing the stored hashes.
  void expand_hash_table();

  int count() const { return count_; }
  uint32_t bucket_count() const { return bucket_count_; }
  uint32_t mask() const { return mask_; }
  vorn_void_pointer_hash_node* const* buckets() const { return buckets_; }

private:
  vorn_hash_of_item item_hash_;
  vorn_hash_of_key key_hash_;
  vorn_item_matches_key match_;
  vorn_void_pointer_hash_node** buckets_;
  uint32_t bucket_count_;
  uint32_t mask_;
  int count_;
};

// A snapshot of all items of a table, bucket by bucket, each from its head.
// Owns its items array (not the items). Belongs to the table's thread.
struct vorn_void_pointer_hash_table_contents {
  void** items = nullptr;
  int count = 0;

  vorn_void_pointer_hash_table_contents() = default;
  ~vorn_void_pointer_hash_table_contents() { free(); }
  vorn_void_pointer_hash_table_contents(const vorn_void_pointer_hash_table_contents&) = delete;
  vorn_void_pointer_hash_table_contents& operator=(const vorn_void_pointer_hash_table_contents&) = delete;

  // Replaces the snapshot with the table's items.
  void add(const vorn_void_pointer_hash_table& table);
  void free();
};
