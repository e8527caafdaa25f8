/*
 * Shared setup for the mixer tests: it empties the mixer, marks audio on, and runs the stream
 * callback directly to collect interleaved stereo or left-channel output.
 */
#include "mixer_fixture.h"

namespace {

void empty_the_mixer()
{
  // Audio is turned off before reaping, so the reap works on a mixer that is no longer marked as
  // playing.
  audio_enabled = 0;
  audio_start_in_progress = 0;
  mixer_reap_finished();
}

}  // namespace

void mixer_fixture::SetUp()
{
  empty_the_mixer();
  audio_enabled = 1;
}

void mixer_fixture::TearDown() { empty_the_mixer(); }

std::vector<int16_t> mixer_fixture::render(unsigned long frames)
{
  // The 12345 fill makes any sample the callback fails to write show up as that value instead of
  // as silence.
  std::vector<int16_t> out(frames * 2, 12345);
  audio_stream_callback(nullptr, out.data(), frames, nullptr, 0, nullptr);
  return out;
}

std::vector<int16_t> mixer_fixture::render_left(unsigned long frames)
{
  std::vector<int16_t> both = render(frames);
  std::vector<int16_t> left;
  for (size_t i = 0; i < both.size(); i += 2)
    left.push_back(both[i]);
  return left;
}

std::vector<unsigned char> pcm_bytes(const std::vector<int16_t>& samples)
{
  std::vector<unsigned char> bytes;
  for (int16_t s : samples) {
    // Low byte first. For example, -1 gives 0xFF 0xFF and 32767 gives 0xFF 0x7F.
    bytes.push_back(static_cast<unsigned char>(static_cast<uint16_t>(s) & 0xFF));
    bytes.push_back(static_cast<unsigned char>(static_cast<uint16_t>(s) >> 8));
  }
  return bytes;
}
