#pragma once
// The kinds of sound the client plays: the button click and the wall bump
// (both synthesised), plain noise, and players over decoded 16-bit PCM,
// mono or interleaved stereo. See vorn_sound_source.h for ownership and
// threads.

#include "vorn_sound_source.h"

// Decaying, low-passed noise of 352 samples (about 8 ms).
class vorn_click_sound : public vorn_sound_source {
public:
  bool get_sample(int16_t* left, int16_t* right) override;

private:
  int32_t remaining = 352;
  int32_t length = 352;
  int32_t filter = 0;
  uint32_t generator = 689052;
};

// A triangle wave of about 99 Hz for 661 samples (about 15 ms).
class vorn_bump_sound : public vorn_sound_source {
public:
  bool get_sample(int16_t* left, int16_t* right) override;

private:
  int32_t remaining = 661;
  int32_t length = 661;
  int32_t amplitude = 8192;
  int32_t step = 74;
  int16_t value = 0;
};

// White noise from the global generator, independent per channel.
class vorn_noise_sound : public vorn_sound_source {
public:
  explicit vorn_noise_sound(int milliseconds);
  bool get_sample(int16_t* left, int16_t* right) override;

private:
  int32_t remaining;
};

// Plays signed 16-bit little-endian samples it does not own; the counter
// (may be null) counts this source for as long as it exists.
class vorn_pcm_sound : public vorn_sound_source {
public:
  vorn_pcm_sound(const void* samples, int64_t size, vorn_playout_counter* counter);
  ~vorn_pcm_sound() override;
  bool get_sample(int16_t* left, int16_t* right) override;

protected:
  int64_t position = 0;
  int64_t size;
  const unsigned char* samples;
  vorn_playout_counter* counter;
};

// The same over interleaved left, right pairs.
class vorn_pcm_stereo_sound : public vorn_pcm_sound {
public:
  using vorn_pcm_sound::vorn_pcm_sound;
  bool get_sample(int16_t* left, int16_t* right) override;
};

// Makes a click or a bump and hands it to the mixer. GUI thread.
void play_click_sound();
void play_bump_sound();
