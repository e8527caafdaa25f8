#include "vorn_xml_escape.h"

#include <cstdio>
#include <cstring>

namespace {

struct named_entity {
  const char* text;
  char replacement;
};

// The only named entities the dialect knows.
const named_entity named_entities[] = {
    {"&lt;", '<'},
    {"&gt;", '>'},
    {"&amp;", '&'},
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* vorn_xml_escape_byte(unsigned char c, char (&buffer)[VORN_XML_ESCAPED_BYTE_MAX + 1])
{
  for (const named_entity& e : named_entities) {
    if (c == static_cast<unsigned char>(e.replacement)) {
      std::snprintf(buffer, sizeof buffer, "%s", e.text);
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

vorn_xml_unescaper::match vorn_xml_unescaper::classify(char* byte) const
{
  const int n = pending_length_;
  for (const named_entity& e : named_entities) {
    const int length = static_cast<int>(std::strlen(e.text));
    if (n <= length && std::memcmp(pending_, e.text, n) == 0) {
      if (n < length)
        return PREFIX;
      *byte = e.replacement;
      return COMPLETE;
    }
  }
  // "&#" and one to three digits, then ';': bytes 1-255 (a NUL would end
  // the text it is part of).
  if (n < 2 || pending_[1] != '#')
    return NO_MATCH;
  int value = 0;
  int digits = 0;
  for (int i = 2; i < n; ++i) {
    if (is_digit(pending_[i]) && digits < 3) {
      value = value * 10 + (pending_[i] - '0');
      ++digits;
    } else if (pending_[i] == ';' && i == n - 1 && digits > 0 && value >= 1 && value <= 255) {
      *byte = static_cast<char>(value);
      return COMPLETE;
    } else {
      return NO_MATCH;
    }
  }
  return PREFIX;
}
