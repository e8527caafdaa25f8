/*
 * Keeps extra_desc records in a fixed-size pool and manages singly linked lists of them.
 * Allocation clears every field, and freeing releases the three texts before the record goes back
 * to the pool. Copying and appending walk the list through a pointer to a next link, so an empty
 * head needs no special case.
 */
#include "vorn_extra_desc.h"

#include "vorn_object_pool.h"

#include <cstdlib>
#include <cstring>

static_assert(sizeof(extra_desc) == 48, "extra_desc is pooled at 48 bytes");

namespace {

vorn_object_pool extra_desc_pool("struct extra_desc", 65536, sizeof(extra_desc));

char* copy_text(const char* text) { return text ? strdup(text) : nullptr; }

}  // namespace

extra_desc* extra_desc_alloc()
{
  // Every field is set here, so nothing depends on what the pool's memory held before.
  extra_desc* record = static_cast<extra_desc*>(extra_desc_pool.get());
  for (int& v : record->value)
    v = 0;
  record->s = nullptr;
  record->l = nullptr;
  record->a = nullptr;
  record->next = nullptr;
  return record;
}

void extra_desc_free(extra_desc* record)
{
  if (!record)
    return;
  free(record->s);
  free(record->l);
  free(record->a);
  extra_desc_pool.put(record);
}

void extra_desc_free_list(extra_desc** list)
{
  if (!list)
    return;
  extra_desc* record = *list;
  while (record) {
    // next is read before the record goes back to the pool.
    extra_desc* next = record->next;
    extra_desc_free(record);
    record = next;
  }
  *list = nullptr;
}

void extra_desc_copy_list(extra_desc** dest, const extra_desc* source)
{
  if (!dest)
    return;
  // dest's old records are freed first, so source must not be dest's own list or a part of it.
  extra_desc_free_list(dest);
  extra_desc** tail = dest;
  for (; source; source = source->next) {
    extra_desc* copy = extra_desc_alloc();
    memcpy(copy->value, source->value, sizeof copy->value);
    copy->s = copy_text(source->s);
    copy->l = copy_text(source->l);
    copy->a = copy_text(source->a);
    *tail = copy;
    // Linking through the last next field keeps the copies in source order.
    tail = &copy->next;
  }
}

void extra_desc_append(extra_desc** list, extra_desc* record)
{
  if (!list)
    return;
  extra_desc** tail = list;
  while (*tail)
    tail = &(*tail)->next;
  *tail = record;
}
