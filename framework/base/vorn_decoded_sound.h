#pragma once
// A whole sound decoded to memory: signed 16-bit little-endian PCM with the
// channels interleaved. After a successful decode the caller owns data (a
// malloc block of at least bytes bytes) and frees it with free().
// A plain record: whoever holds it may read it on any thread.

#include <cstdint>

struct vorn_decoded_sound {
  void* data;
  int32_t bytes;
  int32_t rate;
  int32_t channels;
};
