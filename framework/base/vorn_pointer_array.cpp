/*
 * Implements the pointer array. Entries start in the inline slots, and a full array is copied into
 * a heap block of twice the capacity. Removals close the gap by moving later entries down.
 */
#include "vorn_pointer_array.h"

#include "vorn_log.h"

#include <cstdlib>
#include <cstring>

void vorn_pointer_array::init()
{
  data = inline_slots;
  capacity = VORN_POINTER_ARRAY_INLINE;
  count = 0;
}

void vorn_pointer_array::append(void* p)
{
  if (count >= capacity) {
    int grown = capacity * 2;
    void** bigger = static_cast<void**>(malloc(sizeof(void*) * static_cast<size_t>(grown)));
    if (!bigger) {
      log_string("Error in vorn_pointer_array::append(), unable to grow the array.", VORN_LOG_CRITICAL,
                 VORN_FAC_GENERAL);
      return;
    }
    memcpy(bigger, data, sizeof(void*) * static_cast<size_t>(count));
    // The inline slots are part of the record and must never reach ::free.
    if (data != inline_slots)
      ::free(data);
    data = bigger;
    capacity = grown;
  }
  data[count++] = p;
}

void vorn_pointer_array::remove_at(int index)
{
  if (index < 0 || index >= count)
    return;
  --count;
  // count is already one less here, so count - index entries follow the removed one.
  memmove(data + index, data + index + 1, sizeof(void*) * static_cast<size_t>(count - index));
}

void vorn_pointer_array::free()
{
  if (data && data != inline_slots)
    ::free(data);
  // Back to the empty inline state, so a use after free() stays harmless.
  init();
}
