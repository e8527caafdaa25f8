/*
 * Both hashes fold each byte into a fixed seed with a multiply-and-shift step, and both end with
 * one finishing scramble.
 */
#include "vorn_string_hash.h"

namespace {

const uint32_t hash_seed = 1564184925u;

inline uint32_t mix_byte(uint32_t h, uint8_t b)
{
  h += b;
  h *= 1025u;
  h ^= h >> 6;
  return h;
}

inline uint32_t finish(uint32_t h)
{
  h *= 9u;
  h ^= h >> 11;
  h *= 32769u;
  return h;
}

}  // namespace

uint32_t vorn_string_hash(const char* text)
{
  uint32_t h = hash_seed;
  uint32_t length = 0;
  if (text) {
    for (const char* p = text; *p; ++p, ++length)
      h = mix_byte(h, static_cast<uint8_t>(*p));
  }
  // The four bytes of the length, lowest first, are mixed in after the text, so a null text hashes
  // the same as an empty one.
  for (int i = 0; i < 4; ++i)
    h = mix_byte(h, static_cast<uint8_t>(length >> (8 * i)));
  return finish(h);
}

uint32_t vorn_buffer_hash(const uint8_t* data, uint32_t length)
{
  uint32_t h = hash_seed + length;
  if (data) {
    for (uint32_t i = 0; i < length; ++i)
      h = mix_byte(h, data[i]);
  }
  return finish(h);
}
