// STAND-IN (weak definitions) for two word utilities, so that this library
// links before the real word utilities are merged. To be deleted then.
#include "vorn_word_utils_standin.h"

#include <cstdlib>

namespace {

bool word_end(char c) { return c == 0 || c == ' ' || c == '\t' || c == '\n'; }

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

__attribute__((weak)) int same_word(const char* a, const char* b)
{
  if (!a || !b)
    return 0;
  int length = 0;
  while (!word_end(a[length]) && !word_end(b[length])) {
    if (fold(a[length]) != fold(b[length]))
      return 0;
    if (++length >= 400)
      return 0;
  }
  return word_end(a[length]) && word_end(b[length]) ? 1 : 0;
}

__attribute__((weak)) int is_number_arg(const char* text, int* value)
{
  if (!text)
    return 0;
  bool digit_first = text[0] >= '0' && text[0] <= '9';
  bool minus_digit = text[0] == '-' && text[1] >= '0' && text[1] <= '9';
  if (!digit_first && text[0] != '+' && !minus_digit)
    return 0;
  if (value)
    *value = static_cast<int>(strtol(text, nullptr, 10));
  return 1;
}
