/*
 * Synthesises the click, bump and noise sources sample by sample and hands new click and bump
 * objects to the mixer. Each get_sample counts down its remaining samples and returns false on the
 * call that reaches zero.
 */
#include "vorn_sound_sources.h"

#include "vorn_mixer.h"
#include "vorn_random.h"

bool vorn_click_sound::get_sample(int16_t* left, int16_t* right)
{
  // Falls linearly from 2048 to 2048/352, about 5; the sum below keeps 15/16 of itself each
  // sample, which low-passes the noise.
  int32_t amplitude = remaining * 2048 / length;
  generator = generator * 1103515245u + 12345u;
  int32_t noise = static_cast<int32_t>(generator & 0xFFF) - 2048;
  // Wraps like the 32-bit arithmetic the curve was tuned with.
  filter = static_cast<int32_t>(static_cast<uint32_t>(filter - (filter >> 4)) +
                                static_cast<uint32_t>(amplitude) * static_cast<uint32_t>(noise));
  int16_t sample = static_cast<int16_t>(filter / 4096);
  *left = sample;
  *right = sample;
  return --remaining > 0;
}

bool vorn_bump_sound::get_sample(int16_t* left, int16_t* right)
{
  // At 74 per step the value reaches 8214 after 111 samples and turns, so a period is about 444
  // samples, 44100/444 ≈ 99 Hz.
  value = static_cast<int16_t>(value + step);
  if (value >= amplitude)
    step = -step;
  if (value <= -amplitude)
    step = -step;
  *left = value;
  *right = value;
  return --remaining > 0;
}

vorn_noise_sound::vorn_noise_sound(int milliseconds)
    : remaining(static_cast<int32_t>(milliseconds * 44100.0 / 1000.0))
{
}

bool vorn_noise_sound::get_sample(int16_t* left, int16_t* right)
{
  *left = static_cast<int16_t>(static_cast<int32_t>(vorn_random_u32() & 0xFFF) - 2048);
  *right = static_cast<int16_t>(static_cast<int32_t>(vorn_random_u32() & 0xFFF) - 2048);
  return --remaining > 0;
}

void play_click_sound() { mixer_add_sound(new vorn_click_sound); }
void play_bump_sound() { mixer_add_sound(new vorn_bump_sound); }
