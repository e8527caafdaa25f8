#include "vorn_vorbis_setup_check.h"

#include <ogg/ogg.h>

#include <cstdint>
#include <cstring>

namespace {

enum { SETUP_PACKET_INDEX = 2, READ_CHUNK = 4096 };

// Bits needed to hold the value (0 for 0).
int ilog(uint32_t value)
{
  int bits = 0;
  while (value) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

// The largest r with r^dimensions <= entries.
int64_t lookup1_values(int64_t entries, int64_t dimensions)
{
  auto power_fits = [&](int64_t r) {
    int64_t product = 1;
    for (int64_t i = 0; i < dimensions; ++i) {
      if (product > entries / r)
        return false;
      product *= r;
    }
    return product <= entries;
  };
  int64_t low = 1, high = entries;
  if (entries < 1)
    return 0;
  while (low < high) {
    int64_t mid = low + (high - low + 1) / 2;
    if (power_fits(mid))
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

// Bit reader over one packet; every read past the end marks it exhausted.
class packet_bits {
public:
  explicit packet_bits(ogg_packet& packet) : total_bits(static_cast<int64_t>(packet.bytes) * 8)
  {
    oggpack_readinit(&buffer, packet.packet, static_cast<int>(packet.bytes));
  }
  int64_t read(int bits)
  {
    if (bits == 0)
      return 0;
    long value = oggpack_read(&buffer, bits);
    if (value < 0)
      exhausted = true;
    return exhausted ? 0 : static_cast<uint32_t>(value);
  }
  bool skip(int64_t bits)
  {
    if (bits > total_bits - oggpack_bits(&buffer)) {
      exhausted = true;
      return false;
    }
    while (bits > 0) {
      int step = bits > (1 << 20) ? (1 << 20) : static_cast<int>(bits);
      oggpack_adv(&buffer, step);
      bits -= step;
    }
    return true;
  }
  bool exhausted = false;

private:
  oggpack_buffer buffer;
  int64_t total_bits;
};

enum class verdict { SAFE, UNSAFE, UNREADABLE };

// The share of the code space that a book's codeword lengths take, in units
// of 2^-32. The library cannot build a book whose lengths take more than the
// whole space or leave part of it unused, and keeps it with a dimension of 0;
// an encoder writes complete codes only (or a book with a single entry).
class code_space {
public:
  void add(int64_t length, int64_t count)
  {
    if (count <= 0)
      return;
    used += count;
    if (length > 32 || length < 1)
      impossible = true;
    else
      taken += static_cast<uint64_t>(count) << (32 - length);
  }
  bool is_complete_code() const
  {
    if (impossible)
      return false;
    return used == 1 || taken == (uint64_t(1) << 32);
  }

private:
  int64_t used = 0;
  uint64_t taken = 0;
  bool impossible = false;
};

// Walks the codebooks of a setup header; stops at the first one with a
// dimension of 0 or with lengths that form no complete code. A header it
// cannot follow is left to the library, which refuses it in turn.
verdict check_codebooks(ogg_packet& packet)
{
  if (packet.bytes < 7 || packet.packet[0] != 5 || memcmp(packet.packet + 1, "vorbis", 6) != 0)
    return verdict::UNREADABLE;
  packet_bits bits(packet);
  bits.skip(7 * 8);
  int64_t count = bits.read(8) + 1;
  for (int64_t book = 0; book < count && !bits.exhausted; ++book) {
    if (bits.read(24) != 0x564342)
      return verdict::UNREADABLE;
    int64_t dimensions = bits.read(16);
    int64_t entries = bits.read(24);
    if (bits.exhausted)
      return verdict::UNREADABLE;
    if (dimensions == 0)
      return verdict::UNSAFE;
    code_space space;
    if (bits.read(1) == 0) {  // lengths listed entry by entry
      bool sparse = bits.read(1) != 0;
      for (int64_t e = 0; e < entries && !bits.exhausted; ++e)
        if (!sparse || bits.read(1))
          space.add(bits.read(5) + 1, 1);
    } else {  // lengths as runs of entries
      int64_t length = bits.read(5) + 1;
      for (int64_t current = 0; current < entries && !bits.exhausted; ++length) {
        int64_t run = bits.read(ilog(static_cast<uint32_t>(entries - current)));
        current += run;
        if (current > entries)
          return verdict::UNREADABLE;
        space.add(length, run);
      }
    }
    if (bits.exhausted)
      return verdict::UNREADABLE;
    if (!space.is_complete_code())
      return verdict::UNSAFE;
    int64_t lookup_type = bits.read(4);
    if (lookup_type == 1 || lookup_type == 2) {
      bits.read(32);
      bits.read(32);
      int64_t value_bits = bits.read(4) + 1;
      bits.read(1);
      int64_t values = lookup_type == 1 ? lookup1_values(entries, dimensions) : entries * dimensions;
      bits.skip(values * value_bits);
    } else if (lookup_type != 0) {
      return verdict::UNREADABLE;
    }
  }
  return bits.exhausted ? verdict::UNREADABLE : verdict::SAFE;
}

// Follows the Vorbis streams of a file the way the decoder finds them: a
// stream starts at a page that begins a stream and whose first packet is a
// Vorbis identification header; its third packet is the setup header. A
// chained file holds several such streams one after another, and a grouped
// file may hold other streams beside one; the setup header of every Vorbis
// stream that the decoder would play is checked.
class stream_scanner {
public:
  stream_scanner() { ogg_stream_init(&stream, 0); }
  ~stream_scanner() { ogg_stream_clear(&stream); }
  stream_scanner(const stream_scanner&) = delete;
  stream_scanner& operator=(const stream_scanner&) = delete;

  // False as soon as a setup header is found unsafe.
  bool take_page(ogg_page& page)
  {
    if (ogg_page_bos(&page) && (!following || setup_checked || !is_vorbis)) {
      ogg_stream_reset_serialno(&stream, ogg_page_serialno(&page));
      following = true;
      is_vorbis = false;
      setup_checked = false;
      packets = 0;
    }
    if (!following || ogg_stream_pagein(&stream, &page) != 0)
      return true;
    ogg_packet packet;
    int got;
    while ((got = ogg_stream_packetout(&stream, &packet)) != 0) {
      if (got < 0)
        continue;  // a gap in the stream; the decoder copes with it
      int index = packets++;
      if (index == 0)
        is_vorbis = packet.bytes >= 7 && packet.packet[0] == 1 && memcmp(packet.packet + 1, "vorbis", 6) == 0;
      else if (index == SETUP_PACKET_INDEX && is_vorbis && !setup_checked) {
        setup_checked = true;
        if (check_codebooks(packet) == verdict::UNSAFE)
          return false;
      }
    }
    return true;
  }

private:
  ogg_stream_state stream;
  bool following = false;
  bool is_vorbis = false;
  bool setup_checked = false;
  int packets = 0;
};

// False when any Vorbis stream of the file has an unsafe setup header.
bool scan_file(FILE* file)
{
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  stream_scanner scanner;
  bool safe = true;
  ogg_page page;
  while (safe) {
    int got_page = ogg_sync_pageout(&sync, &page);
    if (got_page > 0) {
      safe = scanner.take_page(page);
      continue;
    }
    if (got_page < 0)
      continue;  // bytes skipped on the way to the next page
    char* space = ogg_sync_buffer(&sync, READ_CHUNK);
    size_t read = space ? fread(space, 1, READ_CHUNK, file) : 0;
    if (read == 0)
      break;
    ogg_sync_wrote(&sync, static_cast<long>(read));
  }
  ogg_sync_clear(&sync);
  return safe;
}

}  // namespace

bool vorn_vorbis_setup_is_safe(FILE* file)
{
  bool safe = scan_file(file);
  rewind(file);
  return safe;
}
