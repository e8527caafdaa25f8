#pragma once
// The button number in a numbered tag word ("bf3", "b12t"): the decimal
// digits after the word's letters, and the character that follows them.
// The number saturates instead of overflowing, since the word comes from the
// server. Any thread; no state.

#include <cstddef>

struct numbered_tag_word {
  int number = 0;   // 0 when no digit follows the letters
  char after = 0;   // the character right after the digits
};

numbered_tag_word read_numbered_tag_word(const char* tag_word, size_t letters);
