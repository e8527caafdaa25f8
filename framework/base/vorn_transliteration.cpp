#include "vorn_transliteration.h"

namespace {

inline bool is_continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

}  // namespace

const char* utf8_decode_char(const char* text, uint32_t* code_point)
{
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  unsigned char lead = *p;
  if (lead == 0)
    return nullptr;
  int continuations;
  uint32_t value;
  if (lead < 0x80) {
    *code_point = lead;
    return text + 1;
  }
  if (lead < 0xC0) {  // a continuation byte where a lead belongs
    *code_point = lead & 0x3F;
    return text + 1;
  }
  if (lead < 0xE0) {
    continuations = 1;
    value = lead & 0x1F;
  } else if (lead < 0xF0) {
    continuations = 2;
    value = lead & 0x0F;
  } else if (lead < 0xF8) {
    continuations = 3;
    value = lead & 0x07;
  } else {
    *code_point = '.';
    return text + 1;
  }
  ++p;
  // A missing continuation ends the character there; the NUL is never one,
  // so this never reads past the end.
  for (int i = 0; i < continuations && is_continuation(*p); ++i, ++p)
    value = (value << 6) | (*p & 0x3F);
  *code_point = value;
  return reinterpret_cast<const char*>(p);
}

char control_char_to_ascii(uint32_t code)
{
  switch (code) {
  case 9:
  case 10:
  case 13:
    return static_cast<char>(code);
  case 17:
    return '-';
  case 18:
  case 19:
    return '"';
  case 20:
  case 21:
    return '\'';
  default:
    return (code >= 32 && code < 127) ? static_cast<char>(code) : 0;
  }
}

const char* unicode_to_ascii(uint32_t code_point)
{
  int low = 0;
  int high = vorn_transliteration_table_size - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    uint32_t here = vorn_transliteration_table[middle].code_point;
    if (here == code_point)
      return vorn_transliteration_table[middle].replacement;
    if (here < code_point)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return nullptr;
}

namespace {

// What one decoded value becomes: a single character (or 0 to drop it), or
// a replacement text.
struct ascii_form {
  char single;
  const char* text;
};

ascii_form ascii_form_of(uint32_t code)
{
  if (code >= 32 && code <= 126)
    return {static_cast<char>(code), nullptr};
  if (code < 128)
    return {control_char_to_ascii(code), nullptr};
  const char* replacement = unicode_to_ascii(code);
  return {0, replacement ? replacement : "."};
}

// Walks the text, calling emit for each decoded character's ASCII form,
// until the end or a decoded value of 0.
template <typename sink>
void transliterate(const char* text, sink emit)
{
  if (!text)
    return;
  uint32_t code;
  for (const char* p = utf8_decode_char(text, &code); p && code != 0; p = utf8_decode_char(p, &code))
    emit(ascii_form_of(code));
}

}  // namespace

void utf8_to_ascii_append(const char* text, vorn_fixed_string* out)
{
  transliterate(text, [out](ascii_form form) {
    if (form.text)
      out->append(form.text);
    else if (form.single)
      out->append_char(form.single);
  });
}

int utf8_to_ascii_buffer(const char* text, char* buffer, int size)
{
  if (!buffer || size < 1)
    return 0;
  int length = 0;
  transliterate(text, [&](ascii_form form) {
    if (form.text) {
      for (const char* c = form.text; *c && length < size - 1; ++c)
        buffer[length++] = *c;
    } else if (form.single && length < size - 1) {
      buffer[length++] = form.single;
    }
  });
  buffer[length] = 0;
  return length;
}
