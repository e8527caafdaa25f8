/*
 * Defines the PortAudio functions the audio output calls, for tests. Each function appends its
 * name to the shared script and returns the result the test scripted there. Pa_OpenStream hands
 * out the address of stream_token and marks the stream alive. Pa_CloseStream on success and
 * Pa_Terminate mark it dead, so a later start, stop or close on that handle is recorded with
 * "(stale)" appended. Device info is one fixed record: 2 output channels, 0.0125 s low latency and
 * 44100 Hz.
 */
#include "portaudio_standin.h"

namespace {

portaudio_script script;
PaDeviceInfo device_info = [] {
  PaDeviceInfo info = {};
  info.name = "stand-in output";
  info.maxOutputChannels = 2;
  info.defaultLowOutputLatency = 0.0125;
  info.defaultSampleRate = 44100;
  return info;
}();
// Only the address is used, as the handle that Pa_OpenStream hands out.
int stream_token;

void record(const char* call) { script.calls.push_back(call); }

}  // namespace

portaudio_script& portaudio_standin() { return script; }
void reset_portaudio_standin() { script = portaudio_script(); }

extern "C" {

PaError Pa_Initialize(void)
{
  record("Pa_Initialize");
  // The library counts as up only after an initialization that succeeded.
  script.library_up = script.initialize == paNoError;
  return script.initialize;
}

PaError Pa_Terminate(void)
{
  record("Pa_Terminate");
  script.library_up = false;
  script.stream_alive = false;
  return paNoError;
}

PaDeviceIndex Pa_GetDefaultOutputDevice(void)
{
  record("Pa_GetDefaultOutputDevice");
  return script.default_device;
}

const PaDeviceInfo* Pa_GetDeviceInfo(PaDeviceIndex)
{
  record("Pa_GetDeviceInfo");
  return script.device_info ? &device_info : nullptr;
}

PaError Pa_OpenStream(PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output,
                      double sample_rate, unsigned long frames_per_buffer, PaStreamFlags flags,
                      PaStreamCallback* callback, void*)
{
  record("Pa_OpenStream");
  // The parameters are recorded before any scripted failure, so a test can check what was
  // requested even when the open fails.
  script.had_input = input != nullptr;
  if (output)
    script.output = *output;
  script.sample_rate = sample_rate;
  script.frames_per_buffer = frames_per_buffer;
  script.flags = flags;
  script.callback = callback;
  if (script.open != paNoError)
    return script.open;
  *stream = &stream_token;
  script.opened = *stream;
  script.stream_alive = true;
  return paNoError;
}

PaError Pa_StartStream(PaStream* stream)
{
  // A call counts as stale when it uses a handle other than the one last opened, or one that has
  // been closed or terminated since.
  record(stream == script.opened && script.stream_alive ? "Pa_StartStream" : "Pa_StartStream(stale)");
  return script.start;
}

PaError Pa_StopStream(PaStream* stream)
{
  record(stream == script.opened && script.stream_alive ? "Pa_StopStream" : "Pa_StopStream(stale)");
  return script.stop;
}

PaError Pa_CloseStream(PaStream* stream)
{
  record(stream == script.opened && script.stream_alive ? "Pa_CloseStream" : "Pa_CloseStream(stale)");
  // A failed close leaves the stream alive, which matches the script's rule that only a close that
  // succeeded ends it.
  if (script.close == paNoError)
    script.stream_alive = false;
  return script.close;
}

const char* Pa_GetErrorText(PaError code)
{
  // Only the two codes the tests script get their own text; any other code maps to one generic
  // string.
  switch (code) {
  case paDeviceUnavailable:
    return "Device unavailable";
  case paInsufficientMemory:
    return "Insufficient memory";
  default:
    return "Stand-in error";
  }
}

}  // extern "C"
