#pragma once
// Mixer tests run the stream callback directly, as PortAudio's audio thread
// would, with audio marked on (and no stream behind it). Each test starts
// and ends with both mixer lists empty. Test thread only.

#include "vorn_audio_output.h"
#include "vorn_mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class mixer_fixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // frames stereo frames from the callback, interleaved left, right.
  std::vector<int16_t> render(unsigned long frames);
  // The left channel of frames frames.
  std::vector<int16_t> render_left(unsigned long frames);
};

// Signed 16-bit little-endian bytes of samples.
std::vector<unsigned char> pcm_bytes(const std::vector<int16_t>& samples);
