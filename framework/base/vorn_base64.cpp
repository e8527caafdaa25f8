/*
 * Encodes and decodes standard base64 (A–Z, a–z, 0–9, +, /) into a vorn_fixed_string or a caller's
 * buffer. Decoding stops at a NUL or the first '=', feeding each character's 6 bits through
 * sextet_reader, which hands out a byte whenever 8 bits have gathered.
 */
#include "vorn_base64.h"

#include <cstring>

namespace {

// Accumulates 6-bit values and hands out whole bytes, high bits first. A
// final group without '=' fill decodes like a filled one: the leftover bits
// of an incomplete byte are dropped.
struct sextet_reader {
  uint32_t bits = 0;
  int bit_count = 0;

  bool push(char c, uint8_t* byte)
  {
    // Example "TQ": T adds 19 with 6 bits, no byte; Q makes bits 1232 with 12, so the byte is 1232
    // >> 4 = 77 ('M') and the 4 low bits, here 0, stay.
    bits = (bits << 6) | static_cast<uint32_t>(base64_char_value(c));
    bit_count += 6;
    if (bit_count < 8)
      return false;
    bit_count -= 8;
    *byte = static_cast<uint8_t>(bits >> bit_count);
    bits &= (1u << bit_count) - 1;
    return true;
  }
};

inline bool text_ends(char c) { return c == 0 || c == '='; }

}  // namespace

int base64_char_value(char c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  // Every other character counts as 0, like 'A', so decoding never rejects text.
  return 0;
}

int base64_encode_append(vorn_fixed_string* out, const uint8_t* data, int length)
{
  if (!data)
    return 0;
  for (int i = 0; i < length; i += 3) {
    int left = length - i;
    // A short tail still gives four characters: the single byte 77 gives 19 and 16, "TQ", then
    // "==".
    uint32_t group = static_cast<uint32_t>(data[i]) << 16;
    if (left > 1)
      group |= static_cast<uint32_t>(data[i + 1]) << 8;
    if (left > 2)
      group |= data[i + 2];
    out->append_char(base64_value_char(static_cast<int>(group >> 18)));
    out->append_char(base64_value_char(static_cast<int>((group >> 12) & 63)));
    out->append_char(left > 1 ? base64_value_char(static_cast<int>((group >> 6) & 63)) : '=');
    out->append_char(left > 2 ? base64_value_char(static_cast<int>(group & 63)) : '=');
  }
  // 1 only while the result's length stays at most VORN_FIXED_STRING_SIZE - 2; a string filled
  // further reports 0.
  return out->length <= VORN_FIXED_STRING_SIZE - 2 ? 1 : 0;
}

int base64_encode_string_append(vorn_fixed_string* out, const char* text)
{
  if (!text)
    return 0;
  return base64_encode_append(out, reinterpret_cast<const uint8_t*>(text), static_cast<int>(strlen(text)));
}

int base64_decode(uint8_t* buffer, int size, const char* text)
{
  if (!buffer || !text || text_ends(text[0]) || size < 1)
    return 0;
  sextet_reader reader;
  int count = 0;
  for (const char* p = text; !text_ends(*p); ++p) {
    // Checked before each character, so text that would overrun the buffer returns 0, not a
    // partial count; a buffer exactly filled by the last byte still succeeds.
    if (count == size)
      return 0;  // more text than the buffer holds
    uint8_t byte;
    if (reader.push(*p, &byte))
      buffer[count++] = byte;
  }
  return count;
}

int base64_decode_append(vorn_fixed_string* out, const char* text)
{
  if (!text)
    return 0;
  sextet_reader reader;
  for (const char* p = text; !text_ends(*p); ++p) {
    uint8_t byte;
    if (reader.push(*p, &byte))
      out->append_char(static_cast<char>(byte));
  }
  return out->length <= VORN_FIXED_STRING_SIZE - 2 ? 1 : 0;
}
