#include "vorn_xml_escape.h"

#include <cstdio>
#include <cstring>

namespace {

struct named_entity {
  const char* name;  // between '&' and ';'
  char replacement;
};

// The entities XML predefines. The writer uses the first three.
const named_entity named_entities[] = {
    {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''},
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hex_value(char c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// A byte of a name (ASCII letters, digits, '_', ':', '.' and '-'): enough
// to read any entity's name up to its ';' and judge it then.
bool is_name_byte(char c)
{
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c == '.' ||
         c == '-';
}

}  // namespace

bool vorn_xml_carries_byte(unsigned char c) { return c >= 32 || c == '\t' || c == '\n' || c == '\r'; }

bool vorn_xml_carries_text(const char* text)
{
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (!vorn_xml_carries_byte(*p))
      return false;
  return true;
}

const char* vorn_xml_escape_byte(unsigned char c, char (&buffer)[VORN_XML_ESCAPED_BYTE_MAX + 1])
{
  if (!vorn_xml_carries_byte(c)) {
    buffer[0] = 0;
    return buffer;
  }
  // Only '<', '>' and '&' must be escaped: the other two entities are read,
  // never written.
  for (int i = 0; i < 3; ++i) {
    const named_entity& e = named_entities[i];
    if (c == static_cast<unsigned char>(e.replacement)) {
      std::snprintf(buffer, sizeof buffer, "&%s;", e.name);
      return buffer;
    }
  }
  if (c >= 32 && c <= 126) {
    buffer[0] = static_cast<char>(c);
    buffer[1] = 0;
  } else {
    std::snprintf(buffer, sizeof buffer, "&#%u;", static_cast<unsigned>(c));
  }
  return buffer;
}

bool vorn_xml_unescaper::continues_reference(char c) const
{
  if (pending_length_ >= REFERENCE_MAX)
    return false;
  if (pending_length_ == 1)  // after '&'
    return c == '#' || is_name_byte(c);
  if (pending_[1] != '#')
    return c == ';' || is_name_byte(c);
  const bool hex = pending_length_ > 2 && pending_[2] == 'x';
  if (pending_length_ == 2)  // after "&#"
    return c == 'x' || is_digit(c);
  const bool has_digits = pending_length_ > (hex ? 3 : 2);
  if (c == ';')
    return has_digits;
  return hex ? is_hex_digit(c) : is_digit(c);
}

bool vorn_xml_unescaper::resolve(char* byte) const
{
  // pending_ is '&', what continues_reference let through, and ';'.
  const char* body = pending_ + 1;
  const int length = pending_length_ - 2;
  if (body[0] != '#') {
    for (const named_entity& e : named_entities) {
      if (static_cast<int>(std::strlen(e.name)) == length && std::memcmp(body, e.name, length) == 0) {
        *byte = e.replacement;
        return true;
      }
    }
    return false;
  }
  const bool hex = body[1] == 'x';
  // Leading zeros add nothing, and past 255 the value no longer matters:
  // it saturates there, so no number of digits overflows it.
  int value = 0;
  for (int i = hex ? 2 : 1; i < length; ++i) {
    value = hex ? value * 16 + hex_value(body[i]) : value * 10 + (body[i] - '0');
    if (value > 255)
      return false;
  }
  // A NUL would end the text it is part of.
  if (value < 1)
    return false;
  *byte = static_cast<char>(value);
  return true;
}
