// Feeds arbitrary bytes to the UTF-8 to ASCII transliteration: no read past
// the input's NUL, and the output is plain printable ASCII (plus TAB, LF, CR)
// within the buffer it was given.
#include "vorn_transliteration.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check_ascii(const char* text, int length)
{
  for (int i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!((c >= 32 && c <= 126) || c == '\t' || c == '\n' || c == '\r'))
      abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  int buffer_size = data[0];  // 0 to 255, including the too-small ones
  size_t length = size - 1;
  char* text = static_cast<char*>(malloc(length + 1));
  memcpy(text, data + 1, length);
  text[length] = 0;

  static vorn_fixed_string out;
  out.clear();
  utf8_to_ascii_append(text, &out);
  check_ascii(out.text, static_cast<int>(strlen(out.text)));

  char* buffer = static_cast<char*>(malloc(static_cast<size_t>(buffer_size) + 1));
  int written = utf8_to_ascii_buffer(text, buffer, buffer_size);
  if (buffer_size >= 1) {
    if (written < 0 || written > buffer_size - 1 || buffer[written] != 0)
      abort();
    check_ascii(buffer, written);
  } else if (written != 0) {
    abort();
  }
  free(buffer);
  free(text);
  return 0;
}
