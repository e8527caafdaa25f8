/*
 * Checks the fade helpers, which scale the first or last stretch of a buffer of interleaved 16-bit
 * little-endian PCM samples in place along a linear ramp. The pcm helper packs samples into bytes
 * and points a vorn_decoded_sound at them. Each case then fades that sound and reads the bytes
 * back as samples. The expected tables fix the ramp at rate times channels times milliseconds over
 * 1000 interleaved samples. The ramp is applied only when the sound has at least that many whole
 * frames, and no other byte changes.
 */
#include "vorn_pcm_fade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Owns the bytes that sound points at, so once sound is set the vector must not be resized and the
// object must not be copied, or sound.data would point at the wrong storage.
struct pcm {
  std::vector<uint8_t> bytes;
  vorn_decoded_sound sound;

  pcm(int rate, int channels, const std::vector<int16_t>& samples, int extra_bytes = 0)
  {
    for (int16_t s : samples) {
      bytes.push_back(static_cast<uint8_t>(s & 0xff));
      bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xff));
    }
    // The trailing bytes are filled with 0x55, so a test can check that the fade leaves bytes past
    // the last whole sample alone.
    bytes.resize(bytes.size() + extra_bytes, 0x55);
    // The size is counted in bytes, not samples.
    sound = {bytes.data(), static_cast<int32_t>(bytes.size()), rate, channels};
  }

  // Rebuilds sample i from its low byte, then its high byte.
  int16_t at(size_t i) const { return static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8); }

  std::vector<int16_t> samples() const
  {
    std::vector<int16_t> out;
    for (size_t i = 0; i < bytes.size() / 2; ++i)
      out.push_back(at(i));
    return out;
  }
};

std::vector<int16_t> constant(int count, int16_t value) { return std::vector<int16_t>(count, value); }

TEST(PcmFade, RampsAsATable)
{
  // Worked case, mono in: 1000 Hz for 5 ms is a 5-sample ramp, and sample k becomes 1000*k/5,
  // giving 0, 200 and so on up to 800; fade-out mirrors this, so the last sample ends at 0. At 100
  // Hz, 5 ms is half a sample, which truncates to no ramp.
  struct row {
    const char* name;
    bool fade_in;
    int rate;
    int channels;
    int ms;
    std::vector<int16_t> before;
    std::vector<int16_t> after;
  } rows[] = {
      {"mono in", true, 1000, 1, 5, constant(8, 1000), {0, 200, 400, 600, 800, 1000, 1000, 1000}},
      {"mono out", false, 1000, 1, 5, constant(8, 1000), {1000, 1000, 1000, 800, 600, 400, 200, 0}},
      {"negative truncates toward zero", true, 1000, 1, 3, constant(4, -1000), {0, -333, -666, -1000}},
      // Stereo: the ramp counts interleaved samples, so it spans half as
      // many frames.
      {"stereo in", true, 1000, 2, 2, constant(8, 400), {0, 100, 200, 300, 400, 400, 400, 400}},
      {"stereo out", false, 1000, 2, 2, constant(8, 400), {400, 400, 400, 400, 300, 200, 100, 0}},
      {"stereo ramp longer than the frames", true, 1000, 2, 2, constant(6, 400), constant(6, 400)},
      {"ramp as long as the sound", true, 1000, 1, 4, constant(4, 800), {0, 200, 400, 600}},
      {"ramp longer than the sound", true, 1000, 1, 5, constant(4, 800), constant(4, 800)},
      {"zero ms", true, 44100, 1, 0, constant(4, 800), constant(4, 800)},
      {"zero ms out", false, 44100, 1, 0, constant(4, 800), constant(4, 800)},
      {"less than one sample", false, 100, 1, 5, constant(4, 800), constant(4, 800)},
      {"no channels", true, 1000, 0, 5, constant(8, 800), constant(8, 800)},
  };
  for (const row& r : rows) {
    pcm sound(r.rate, r.channels, r.before);
    if (r.fade_in)
      vorn_pcm_fade_in(&sound.sound, r.ms);
    else
      vorn_pcm_fade_out(&sound.sound, r.ms);
    EXPECT_EQ(r.after, sound.samples()) << r.name;
  }
}

// At 44100 Hz, mono 5 ms is 220.5 samples, truncated to 220, so 220 frames are needed. Stereo
// counts 44100*2*5/1000 = 441 interleaved samples and needs 441 frames, so 440 frames are left
// alone.
TEST(PcmFade, FiveMillisecondsAt44100NeedsEnoughFrames)
{
  struct row {
    int channels;
    int frames;
    bool faded;
  } rows[] = {
      {1, 219, false},
      {1, 220, true},
      {2, 440, false},
      {2, 441, true},
  };
  for (const row& r : rows) {
    pcm sound(44100, r.channels, constant(r.frames * r.channels, 5000));
    vorn_pcm_fade_in(&sound.sound, 5);
    vorn_pcm_fade_out(&sound.sound, 5);
    // Index of the last interleaved sample, which fade-out takes to 0.
    size_t last = static_cast<size_t>(r.frames * r.channels - 1);
    EXPECT_EQ(r.faded ? 0 : 5000, sound.at(0)) << r.channels << " " << r.frames;
    EXPECT_EQ(r.faded ? 0 : 5000, sound.at(last)) << r.channels << " " << r.frames;
  }
}

TEST(PcmFade, FadeOutEndsAtTheLastWholeFrame)
{
  // Stereo with a stray odd sample and byte behind the last whole frame.
  pcm sound(1000, 2, constant(7, 900), 1);
  // At 1000 Hz stereo, 1 ms ramps 2 interleaved samples over the 3 whole frames: samples 4 and 5
  // become 900*1/2 = 450 and 0, while the seventh, frameless sample and byte 14 stay as they were.
  vorn_pcm_fade_out(&sound.sound, 1);
  std::vector<int16_t> expected = {900, 900, 900, 900, 450, 0, 900};
  EXPECT_EQ(expected, sound.samples());
  EXPECT_EQ(0x55, sound.bytes[14]);
}

TEST(PcmFade, LongRampsDoNotOverflow)
{
  // 1,000,000 samples: full-scale sample times the ramp position passes the
  // range of int long before the end of the ramp.
  const int frames = 1000000;
  // A 1000 ms ramp at 1,000,000 Hz spans all 1,000,000 samples: the middle gives
  // 32767*500000/1000000 = 16383 and the last gives 32767*999999/1000000 = 32766, both truncated.
  pcm sound(1000000, 1, constant(frames, 32767));
  vorn_pcm_fade_in(&sound.sound, 1000);
  EXPECT_EQ(0, sound.at(0));
  EXPECT_EQ(16383, sound.at(frames / 2));
  EXPECT_EQ(32766, sound.at(frames - 1));
  // Spot-checks, at a wide stride to keep the loop short, that the ramp never decreases.
  for (int i = 1; i < frames; i += 9973)
    EXPECT_LE(sound.at(i - 1), sound.at(i));
}

TEST(PcmFade, NullDataIsIgnored)
{
  // The data is null while the size claims 100 bytes; the test passes if neither call touches it,
  // and a null sound pointer is accepted too.
  vorn_decoded_sound sound = {nullptr, 100, 44100, 1};
  vorn_pcm_fade_in(&sound, 5);
  vorn_pcm_fade_out(&sound, 5);
  vorn_pcm_fade_in(nullptr, 5);
}

}  // namespace
