/*
 * A chained hash table of pointers the caller owns. The caller supplies functions that hash an
 * item, hash a key and match an item against a key: add and remove locate items by item hash and
 * pointer identity, while find works by key. Each node stores its item's hash, so growth
 * redistributes nodes without calling the hash functions again. The bucket count starts at 256 and
 * only doubles, so hash & mask always selects a bucket. The contents class copies every item
 * pointer into a malloc-held array so the items can be walked.
 */
#include "vorn_void_pointer_hash_table.h"

#include "vorn_log.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

const uint32_t initial_buckets = 256;
const int crowded_bucket = 50;

vorn_void_pointer_hash_node** new_bucket_array(uint32_t count)
{
  return static_cast<vorn_void_pointer_hash_node**>(calloc(count, sizeof(vorn_void_pointer_hash_node*)));
}

}  // namespace

vorn_void_pointer_hash_table::vorn_void_pointer_hash_table(vorn_hash_of_item item_hash, vorn_hash_of_key key_hash,
                                                           vorn_item_matches_key match)
    : item_hash_(item_hash), key_hash_(key_hash), match_(match), buckets_(new_bucket_array(initial_buckets)),
      bucket_count_(initial_buckets), mask_(initial_buckets - 1), count_(0)
{
  // When allocation fails, the table stays empty, and every later call returns at its null-bucket
  // check.
  if (!buckets_) {
    log_string("Error in vorn_void_pointer_hash_table(), initial table alloc failed.", VORN_LOG_CRITICAL,
               VORN_FAC_GENERAL);
    bucket_count_ = 0;
    mask_ = 0;
  }
}

void vorn_void_pointer_hash_table::add(void* item)
{
  if (!buckets_ || !item_hash_)
    return;
  // Growth is checked before inserting: with 256 buckets, the add that finds 129 items already
  // present doubles the table to 512.
  if (static_cast<uint32_t>(count_) > bucket_count_ / 2)
    expand_hash_table();
  uint32_t h = item_hash_(item);
  uint32_t index = h & mask_;
  int in_bucket = 0;
  for (vorn_void_pointer_hash_node* node = buckets_[index]; node; node = node->next) {
    // A duplicate is detected by pointer identity, not by match_, and only within the item's own
    // bucket.
    if (node->item == item) {
      log_string("Error in vorn_void_pointer_hash_table::add(), attempt to add duplicate thing.", VORN_LOG_BAD_CALL,
                 VORN_FAC_GENERAL);
      return;
    }
    ++in_bucket;
  }
  // A crowded bucket is only reported; the item is still added to it.
  if (in_bucket > crowded_bucket) {
    char line[160];
    snprintf(line, sizeof line, "Error in vorn_void_pointer_hash_table::add(), found %d things in bucket %d.",
             in_bucket, static_cast<int>(index));
    log_string(line, VORN_LOG_TABLE_WARNING, VORN_FAC_GENERAL);
  }
  // A new node goes to the front of its bucket's chain.
  vorn_void_pointer_hash_node* node = new (std::nothrow) vorn_void_pointer_hash_node{item, buckets_[index], h};
  if (!node) {
    log_string("Error in vorn_void_pointer_hash_table::add(), unable to allocate node.", VORN_LOG_CRITICAL,
               VORN_FAC_GENERAL);
    return;
  }
  buckets_[index] = node;
  ++count_;
}

void* vorn_void_pointer_hash_table::find(const void* key) const
{
  if (!buckets_ || !key_hash_)
    return nullptr;
  // key_hash_ must place a key in the same bucket where item_hash_ placed the matching item; the
  // first item in the chain that match_ accepts is returned.
  for (vorn_void_pointer_hash_node* node = buckets_[key_hash_(key) & mask_]; node; node = node->next)
    if (match_(node->item, key))
      return node->item;
  return nullptr;
}

int vorn_void_pointer_hash_table::remove(void* item)
{
  if (!buckets_ || !item_hash_)
    return 0;
  // Removal looks only in the item's bucket and unlinks the node through the pointer that refers
  // to it.
  vorn_void_pointer_hash_node** link = &buckets_[item_hash_(item) & mask_];
  for (; *link; link = &(*link)->next) {
    if ((*link)->item == item) {
      vorn_void_pointer_hash_node* gone = *link;
      *link = gone->next;
      delete gone;
      --count_;
      return 1;
    }
  }
  return 0;
}

void vorn_void_pointer_hash_table::remove_all()
{
  if (!buckets_)
    return;
  for (uint32_t i = 0; i < bucket_count_; ++i) {
    vorn_void_pointer_hash_node* node = buckets_[i];
    while (node) {
      vorn_void_pointer_hash_node* next = node->next;
      delete node;
      node = next;
    }
    buckets_[i] = nullptr;
  }
  count_ = 0;
}

void vorn_void_pointer_hash_table::clear()
{
  // Nodes are deleted before the bucket array is freed. With the array and the hash functions null
  // afterwards, every method returns at its first check.
  remove_all();
  ::free(buckets_);
  buckets_ = nullptr;
  bucket_count_ = 0;
  mask_ = 0;
  item_hash_ = nullptr;
  key_hash_ = nullptr;
  match_ = nullptr;
}

void vorn_void_pointer_hash_table::expand_hash_table()
{
  if (!buckets_)
    return;
  uint32_t new_count = bucket_count_ * 2;
  // Doubling 2^31 wraps to 0, which is not larger, so the table then keeps its current size.
  vorn_void_pointer_hash_node** fresh = new_count > bucket_count_ ? new_bucket_array(new_count) : nullptr;
  if (!fresh) {
    char line[160];
    snprintf(line, sizeof line,
             "Error in vorn_void_pointer_hash_table::expand_hash_table(), unable to allocate table of size %u.  "
             "Using old table.",
             new_count);
    log_string(line, VORN_LOG_ERROR, VORN_FAC_GENERAL);
    return;
  }
  uint32_t new_mask = new_count - 1;
  for (uint32_t i = 0; i < bucket_count_; ++i) {
    vorn_void_pointer_hash_node* node = buckets_[i];
    while (node) {
      vorn_void_pointer_hash_node* next = node->next;
      // With one more mask bit, a node from bucket 5 of 256 lands in bucket 5 or bucket 261,
      // depending on that bit of its stored hash.
      uint32_t index = node->hash & new_mask;
      node->next = fresh[index];
      fresh[index] = node;
      node = next;
    }
  }
  ::free(buckets_);
  buckets_ = fresh;
  bucket_count_ = new_count;
  mask_ = new_mask;
}

void vorn_void_pointer_hash_table_contents::add(const vorn_void_pointer_hash_table& table)
{
  // Any earlier snapshot is freed first. The table's cached count sizes the array, and the walk
  // counts every node so that a mismatch can be reported.
  free();
  count = table.count();
  if (count > 0) {
    items = static_cast<void**>(malloc(sizeof(void*) * static_cast<size_t>(count)));
    if (!items) {
      log_string("Error in vorn_void_pointer_hash_table_contents::add(), unable to allocate items.",
                 VORN_LOG_CRITICAL, VORN_FAC_GENERAL);
      count = 0;
      return;
    }
  }
  int found = 0;
  vorn_void_pointer_hash_node* const* buckets = table.buckets();
  for (uint32_t i = 0; buckets && i < table.bucket_count(); ++i) {
    for (vorn_void_pointer_hash_node* node = buckets[i]; node; node = node->next) {
      if (found < count)
        items[found] = node->item;
      ++found;
    }
  }
  if (found != count) {
    char line[200];
    snprintf(line, sizeof line,
             "Error in vorn_void_pointer_hash_table_contents::add(), found %d things but cached table count was %d.",
             found, count);
    log_string(line, VORN_LOG_BAD_CALL, VORN_FAC_GENERAL);
    // Only the slots actually filled may be read.
    if (found < count)
      count = found;
  }
}

void vorn_void_pointer_hash_table_contents::free()
{
  ::free(items);
  items = nullptr;
  count = 0;
}
