#include "sent_line_text.h"

namespace {

bool all_bytes_within(const char* text, unsigned char lowest)
{
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p < lowest || *p > 126)
      return false;
  return true;
}

}  // namespace

bool is_sendable_word(const char* text) { return text && text[0] && all_bytes_within(text, 33); }

bool is_sendable_line(const char* text) { return text && all_bytes_within(text, 32); }
