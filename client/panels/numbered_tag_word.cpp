/*
 * Reads the digits after the letters; a null word or one shorter than its letters gives number 0
 * and after 0.
 */
#include "numbered_tag_word.h"

#include <climits>
#include <cstring>

numbered_tag_word read_numbered_tag_word(const char* tag_word, size_t letters)
{
  numbered_tag_word word;
  if (!tag_word || std::strlen(tag_word) < letters)
    return word;
  const char* p = tag_word + letters;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Held at INT_MAX each step, value * 10 + 9 cannot overflow a long long.
    if (value > INT_MAX)
      value = INT_MAX;
  }
  word.number = static_cast<int>(value);
  word.after = *p;
  return word;
}
