#pragma once
// A 6000-character text buffer that never allocates. Appends keep at most
// 5999 characters; the append that would fill the last byte marks the buffer
// as overflowed (length 6000), and from then on appends change nothing.
// Any thread may use its own instance; there is no shared state.

enum { VORN_FIXED_STRING_SIZE = 6000 };

struct vorn_fixed_string {
  char text[VORN_FIXED_STRING_SIZE];
  int length;

  vorn_fixed_string() : length(0) { text[0] = 0; }
  explicit vorn_fixed_string(const char* initial) : length(0)
  {
    text[0] = 0;
    append(initial);
  }

  void clear()
  {
    length = 0;
    text[0] = 0;
  }

  bool overflowed() const { return length >= VORN_FIXED_STRING_SIZE; }

  void append(const char* source)
  {
    if (!source)
      source = "(null)";
    if (length > VORN_FIXED_STRING_SIZE - 1) {
      if (length == VORN_FIXED_STRING_SIZE)
        text[VORN_FIXED_STRING_SIZE - 1] = 0;
      return;
    }
    int pos = length;
    for (;;) {
      char c = *source++;
      text[pos] = c;
      if (c == 0) {
        length = pos;
        return;
      }
      if (pos == VORN_FIXED_STRING_SIZE - 1) {
        text[pos] = 0;
        length = VORN_FIXED_STRING_SIZE;
        return;
      }
      ++pos;
    }
  }

  void append_char(char c)
  {
    if (length > VORN_FIXED_STRING_SIZE - 2)
      return;
    text[length++] = c;
    text[length] = 0;
  }
};
