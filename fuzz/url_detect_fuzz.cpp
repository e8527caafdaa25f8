// Feeds arbitrary lines and click positions to the URL detector: it must
// never read outside the text, and what it finds must be the text's own
// characters around the click.
#include "vorn_url_detect.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2)
    return 0;
  int position = static_cast<int>(data[0] | (data[1] << 8)) - 8;  // a few negatives too
  size_t length = size - 2;
  // An exact-size copy, so that any read past the NUL is caught.
  char* text = static_cast<char*>(malloc(length + 1));
  memcpy(text, data + 2, length);
  text[length] = 0;

  static vorn_fixed_string out;
  out.clear();
  int first = -1, last = -1;
  if (find_url_at_position(&out, text, position, &first, &last)) {
    int text_length = static_cast<int>(strlen(text));
    if (first < 0 || first > position || position > last || last >= text_length)
      abort();
    int found = last - first + 1;
    if (found <= VORN_FIXED_STRING_SIZE - 1 &&
        (out.length != found || memcmp(out.text, text + first, static_cast<size_t>(found)) != 0))
      abort();
  }
  free(text);
  return 0;
}
