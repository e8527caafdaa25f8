#include "vorn_pcm_fade.h"

#include <cstdint>

namespace {

int16_t sample_at(const uint8_t* bytes, int64_t index)
{
  return static_cast<int16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

void store_sample(uint8_t* bytes, int64_t index, int64_t value)
{
  bytes[2 * index] = static_cast<uint8_t>(value & 0xff);
  bytes[2 * index + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

// The length of the ramp in interleaved samples, or 0 when the sound is too
// short for it (or has nothing to fade). Products go through 64 bits: a
// long ramp over a high rate passes the range of int.
int64_t ramp_length(const vorn_decoded_sound* sound, int ms, int64_t* frames)
{
  if (!sound || !sound->data || sound->channels < 1 || sound->bytes < 0)
    return 0;
  *frames = (sound->bytes / sound->channels) / 2;
  int64_t n = static_cast<int64_t>(ms) * sound->rate * sound->channels / 1000;
  if (n > *frames || n < 1)
    return 0;
  return n;
}

}  // namespace

void vorn_pcm_fade_in(vorn_decoded_sound* sound, int ms)
{
  int64_t frames = 0;
  int64_t n = ramp_length(sound, ms, &frames);
  uint8_t* bytes = static_cast<uint8_t*>(sound ? sound->data : nullptr);
  for (int64_t i = 0; i < n; ++i)
    store_sample(bytes, i, sample_at(bytes, i) * i / n);
}

void vorn_pcm_fade_out(vorn_decoded_sound* sound, int ms)
{
  int64_t frames = 0;
  int64_t n = ramp_length(sound, ms, &frames);
  if (n == 0)
    return;
  uint8_t* bytes = static_cast<uint8_t*>(sound->data);
  int64_t last = frames * sound->channels - 1;
  for (int64_t j = 0; j < n; ++j)
    store_sample(bytes, last - j, sample_at(bytes, last - j) * j / n);
}
