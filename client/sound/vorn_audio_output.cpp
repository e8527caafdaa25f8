#include "vorn_audio_output.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_mixer.h"

#include <cstdint>

PaStream* audio_stream = nullptr;
std::atomic<int> audio_start_in_progress{0};
std::atomic<int> audio_enabled{0};

namespace {

void say(const char* text)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("%s", text);
}

// Every failure after the library is up ends the same way: the library is
// shut down (which disposes of a stream opened but not started), so the
// handle must not survive it.
int start_failed(const char* text, int code)
{
  report_audio_error("start_audio_internal", text, code);
  audio_start_in_progress = 0;
  audio_enabled = 0;
  return 0;
}

}  // namespace

void report_audio_error(const char* function, const char* text, int code)
{
  if (vorn_debug_level > 1) {
    if (code != 0)
      vorn_client_debug_printf("Error in %s(), '%s' - err code %d '%s'.\n", function, text, code,
                               Pa_GetErrorText(code));
    else
      vorn_client_debug_printf("Error in %s() - %s.\n", function, text);
  }
  Pa_Terminate();
  audio_stream = nullptr;
}

int start_audio()
{
  if (audio_start_in_progress.load()) {
    say("Error in start_audio(), startup already in progress.\n");
    return 0;
  }
  if (audio_enabled.load()) {
    say("Error in start_audio(), audio already enabled.\n");
    return 0;
  }
  mixer_reap_finished();
  audio_enabled = 1;

  PaError error = Pa_Initialize();
  if (error != paNoError)
    return start_failed("unable to initialize", error);
  PaDeviceIndex device = Pa_GetDefaultOutputDevice();
  if (device == paNoDevice)
    return start_failed("no device available", 0);
  const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
  if (!info)
    return start_failed("bad device index", 0);

  PaStreamParameters output = {};
  output.device = device;
  output.channelCount = AUDIO_CHANNELS;
  output.sampleFormat = paInt16;
  output.suggestedLatency = info->defaultLowOutputLatency;
  output.hostApiSpecificStreamInfo = nullptr;
  if (vorn_debug_level > 1) {
    vorn_client_debug_printf("Requested output latency = %.4f seconds.\n", output.suggestedLatency);
    vorn_client_debug_printf("%d frames per buffer.\n.", AUDIO_FRAMES_PER_BUFFER);
  }
  error = Pa_OpenStream(&audio_stream, nullptr, &output, AUDIO_SAMPLE_RATE, AUDIO_FRAMES_PER_BUFFER,
                        paClipOff | paDitherOff, audio_stream_callback, nullptr);
  if (error != paNoError)
    return start_failed("unable to open stream", error);
  error = Pa_StartStream(audio_stream);
  if (error != paNoError)
    return start_failed("unable to start stream", error);
  audio_start_in_progress = 1;
  return 1;
}

// A failed stop or close shuts the library down inside the report, and the
// handle goes with it: a stale handle must never reach a restarted library.
void release_audio()
{
  if (!audio_stream)
    return;
  PaError error = Pa_StopStream(audio_stream);
  if (error != paNoError) {
    report_audio_error("release_audio", "unable to stop stream", error);
    return;
  }
  error = Pa_CloseStream(audio_stream);
  if (error != paNoError) {
    report_audio_error("release_audio", "unable to close stream", error);
    return;
  }
  audio_stream = nullptr;
}

// The start flag is cleared too: a stream stopped before its first callback
// would otherwise refuse every later start.
void stop_audio()
{
  if (!audio_enabled.load()) {
    say("Error in stop_audio(), audio not enabled.\n");
    return;
  }
  audio_enabled = 0;
  release_audio();
  audio_start_in_progress = 0;
  mixer_reap_finished();
}

int audio_stream_callback(const void*, void* output, unsigned long frame_count, const PaStreamCallbackTimeInfo*,
                          PaStreamCallbackFlags, void*)
{
  int16_t* samples = static_cast<int16_t*>(output);
  for (unsigned long i = 0; i < frame_count; ++i)
    mixer_mix_frame(&samples[2 * i], &samples[2 * i + 1]);
  audio_start_in_progress = 0;
  return audio_enabled.load() ? paContinue : paComplete;
}
