// The audio callback's cost for one 1024-frame buffer with 1, 8 and 32
// decoded sounds playing, as a share of the buffer's 23.2 ms of playing
// time. Beside each figure, a baseline measured in the same run on the same
// samples: the plain sum and clip of the same sources in a tight loop, with
// no list, lock or virtual call.
//   mixer_callback_bench [--small]

#include "vorn_audio_output.h"
#include "vorn_mixer.h"
#include "vorn_sound_sources.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using bench_clock = std::chrono::steady_clock;

const double period_ms = 1024.0 * 1000.0 / AUDIO_SAMPLE_RATE;

double ms_since(bench_clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(bench_clock::now() - start).count();
}

// Mono 16-bit little-endian PCM of a quiet tone, long enough for every
// buffer the run mixes.
std::vector<unsigned char> tone(size_t frames)
{
  std::vector<unsigned char> bytes(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    int16_t s = static_cast<int16_t>(800.0 * std::sin(i * 0.0627));
    bytes[2 * i] = static_cast<unsigned char>(s & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>((s >> 8) & 0xFF);
  }
  return bytes;
}

double mixer_ms_per_buffer(const std::vector<unsigned char>& samples, int sources, int buffers)
{
  audio_enabled = 0;
  mixer_reap_finished();
  audio_enabled = 1;
  for (int i = 0; i < sources; ++i)
    mixer_add_sound(new vorn_pcm_sound(samples.data(), static_cast<int64_t>(samples.size()), nullptr));
  std::vector<int16_t> out(2 * AUDIO_FRAMES_PER_BUFFER);
  auto start = bench_clock::now();
  for (int b = 0; b < buffers; ++b)
    audio_stream_callback(nullptr, out.data(), AUDIO_FRAMES_PER_BUFFER, nullptr, 0, nullptr);
  double ms = ms_since(start) / buffers;
  if (mixer_active_count() != sources)
    std::fprintf(stderr, "warning: a source ended during the run\n");
  audio_enabled = 0;
  mixer_reap_finished();
  return ms;
}

volatile int16_t sink;

double baseline_ms_per_buffer(const std::vector<unsigned char>& samples, int sources, int buffers)
{
  std::vector<size_t> positions(sources, 0);
  std::vector<int16_t> out(2 * AUDIO_FRAMES_PER_BUFFER);
  auto start = bench_clock::now();
  for (int b = 0; b < buffers; ++b) {
    for (int f = 0; f < AUDIO_FRAMES_PER_BUFFER; ++f) {
      int32_t sum = 0;
      for (int s = 0; s < sources; ++s) {
        const unsigned char* p = &samples[positions[s]];
        sum += static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
        positions[s] += 2;
      }
      int16_t v = static_cast<int16_t>(mixer_soft_clip(sum));
      out[2 * f] = v;
      out[2 * f + 1] = v;
    }
    sink = out[b % out.size()];
  }
  return ms_since(start) / buffers;
}

}  // namespace

int main(int argc, char** argv)
{
  const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
  const int buffers = small ? 50 : 2000;
  const std::vector<unsigned char> samples = tone(static_cast<size_t>(buffers + 2) * AUDIO_FRAMES_PER_BUFFER);
  std::printf("buffer_period: %.2f ms\n", period_ms);
  for (int sources : {1, 8, 32}) {
    double mixer = mixer_ms_per_buffer(samples, sources, buffers);
    double baseline = baseline_ms_per_buffer(samples, sources, buffers);
    std::printf("callback_%d_sources: %.3f %% of period\n", sources, 100.0 * mixer / period_ms);
    std::printf("baseline_sum_%d_sources: %.3f %% of period\n", sources, 100.0 * baseline / period_ms);
  }
  return 0;
}
