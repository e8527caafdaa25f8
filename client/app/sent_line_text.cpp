/*
 * Checks text byte by byte against a printable ASCII range. The word form starts at 33 to shut out
 * the blank and the line form at 32. The identifier form adds a length cap.
 */
#include "sent_line_text.h"

#include "config_system_settings.h"

#include <cstring>

namespace {

// Stops at the first NUL, so an empty string passes. That is why is_sendable_word also tests
// text[0].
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

bool is_sendable_uuid(const char* text)
{
  return is_sendable_word(text) && std::strlen(text) <= UUID_LENGTH;
}
