// Feeds arbitrary text to the time-span reader and the short-date reader:
// no crash, no read past the text's NUL, results within their rules, and a
// span that was read writes back as text without trouble.
#include "vorn_date_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  char* text = static_cast<char*>(malloc(size + 1));
  memcpy(text, data, size);
  text[size] = 0;

  int64_t seconds = -1;
  vorn_fixed_string message;
  int result = parse_time_span(text, &seconds, &message);
  if (result == 1 && (seconds < 0 || message.length != 0))
    abort();
  if (result == 0 && (seconds != 0 || message.length == 0))
    abort();
  if (result == 1) {
    vorn_fixed_string words;
    format_time_span(&words, seconds, 1 + (size % 6));
    if (words.length == 0)
      abort();
  }

  vorn_fixed_string short_date;
  long_date_to_short_date(text, &short_date);
  free(text);
  return 0;
}
