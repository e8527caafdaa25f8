#pragma once
// Fuzzing help: after a mutation, every complete Ogg page in the buffer gets
// its CRC written again, so that mutated pages reach the Vorbis decoder
// instead of being dropped by the framing layer.

#include <cstddef>
#include <cstdint>

inline uint32_t ogg_page_crc(const uint8_t* page, size_t length)
{
  uint32_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

inline void reseal_ogg_pages(uint8_t* data, size_t size)
{
  size_t at = 0;
  while (at + 27 <= size) {
    if (data[at] != 'O' || data[at + 1] != 'g' || data[at + 2] != 'g' || data[at + 3] != 'S') {
      ++at;
      continue;
    }
    size_t segments = data[at + 26];
    if (at + 27 + segments > size)
      return;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i)
      body += data[at + 27 + i];
    size_t length = 27 + segments + body;
    if (at + length > size)
      return;
    uint32_t crc = ogg_page_crc(data + at, length);
    for (int i = 0; i < 4; ++i)
      data[at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    at += length;
  }
}
