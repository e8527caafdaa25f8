#pragma once
// UTF-8 text to the system's plain printable ASCII: printable characters
// pass, TAB/LF/CR pass, a few control codes map to punctuation, the rest of
// the controls go, and other characters become a short ASCII text from a
// fixed table (or "." when the table has none). Malformed UTF-8 never reads
// past the terminating NUL. Pure functions; any thread.

#include "vorn_fixed_string.h"

#include <cstdint>

// Decodes one character; the position after it, or NULL at the NUL.
const char* utf8_decode_char(const char* text, uint32_t* code_point);
// The character a code below 32 (or 127) becomes, or 0 to drop it.
char control_char_to_ascii(uint32_t code);
// The replacement text of a code point of 128 or more, or NULL.
const char* unicode_to_ascii(uint32_t code_point);
void utf8_to_ascii_append(const char* text, vorn_fixed_string* out);
// Always terminates a buffer of size 1 or more; returns the length written.
int utf8_to_ascii_buffer(const char* text, char* buffer, int size);

struct vorn_transliteration_entry {
  uint32_t code_point;
  const char* replacement;
};
// The replacement table, sorted by code point.
extern const vorn_transliteration_entry vorn_transliteration_table[];
extern const int vorn_transliteration_table_size;
