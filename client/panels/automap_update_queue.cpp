/*
 * Caps each update at ENTRY_LIMIT characters and the queue at ENTRY_COUNT_LIMIT entries. The
 * oldest entry is evicted before appending, and pop hands entries out oldest first.
 */
#include "automap_update_queue.h"

#include <cstring>

#include "vorn_debug_log.h"
#include "vorn_log.h"

void automap_update_queue::push(const char* data, int length)
{
  if (!data)
    data = "";
  if (length >= ENTRY_LIMIT + 1 && vorn_debug_level >= 2)
    vorn_client_debug_printf("queue_socket_data() - automap too big, got len %d.\n", length);
  // A negative length keeps nothing, and a length of 5000 keeps 4079.
  int kept = length < 0 ? 0 : length > ENTRY_LIMIT ? int(ENTRY_LIMIT) : length;
  // The text ends at its NUL even when the length claims more.
  kept = int(strnlen(data, size_t(kept)));
  if (size() >= ENTRY_COUNT_LIMIT) {
    if (vorn_debug_level >= 2)
      vorn_client_debug_printf("queue_socket_data() - automap queue full, dropped the oldest update.\n");
    entries_.pop_front();
  }
  entries_.emplace_back(data, size_t(kept));
}

bool automap_update_queue::pop(std::string* out)
{
  if (entries_.empty())
    return false;
  // Swapping hands the text over without copying, and the entry being removed takes out's previous
  // contents.
  out->swap(entries_.front());
  entries_.pop_front();
  return true;
}
