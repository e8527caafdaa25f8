/*
 * Plays raw little-endian 16-bit PCM held in memory. The mono sound sends each sample to both
 * channels, and the stereo one reads a left sample, then a right one, per frame. A vorn_pcm_sound
 * adds itself to its playout counter for as long as it lives.
 */
#include "vorn_sound_sources.h"

namespace {

int16_t little_endian_at(const unsigned char* bytes)
{
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

}  // namespace

vorn_pcm_sound::vorn_pcm_sound(const void* samples_in, int64_t size_in, vorn_playout_counter* counter_in)
    : size(size_in), samples(static_cast<const unsigned char*>(samples_in)), counter(counter_in)
{
  if (counter)
    counter->add(1);
}

vorn_pcm_sound::~vorn_pcm_sound()
{
  if (counter)
    counter->add(-1);
}

// A trailing partial sample (or frame) is never played.
bool vorn_pcm_sound::get_sample(int16_t* left, int16_t* right)
{
  // For example, size 5 plays bytes 0 to 3 as two samples; at position 4, 4 + 1 >= 5 ends it.
  if (position + 1 >= size)
    return false;
  int16_t sample = little_endian_at(samples + position);
  *left = sample;
  *right = sample;
  position += 2;
  return true;
}

bool vorn_pcm_stereo_sound::get_sample(int16_t* left, int16_t* right)
{
  if (position + 3 >= size)
    return false;
  *left = little_endian_at(samples + position);
  *right = little_endian_at(samples + position + 2);
  position += 4;
  return true;
}
