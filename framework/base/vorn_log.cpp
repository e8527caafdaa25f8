/*
 * Drops a message when logging is off or every category it has is masked, and writes the rest to
 * the client debug log.
 */
#include "vorn_log.h"

#include "vorn_debug_log.h"

std::atomic<int> vorn_log_enabled{1};
std::atomic<int> vorn_log_category_mask{0};
std::atomic<int> vorn_debug_level{1};

void log_string(const char* text, int category, int facility)
{
  (void)facility;
  if (!vorn_log_enabled.load())
    return;
  int effective = category & ~vorn_log_category_mask.load();
  if (effective == 0)
    return;
  // Verbose needs level 3: 384 (verbose plus notice) is dropped at level 1.
  int needed = (effective & VORN_LOG_VERBOSE) ? 3 : 1;
  if (vorn_debug_level.load() < needed)
    return;
  vorn_client_debug_printf("%s\n", text ? text : "(null)");
}

void enable_log_hook() { vorn_log_enabled = 1; }
void disable_log_hook() { vorn_log_enabled = 0; }
void set_log_category_mask(int mask) { vorn_log_category_mask = mask; }
