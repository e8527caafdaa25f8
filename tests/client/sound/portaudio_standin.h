#pragma once
// A link-time stand-in for the PortAudio calls the audio output makes, for
// this folder's test program only: each call is recorded and answers with
// the result the test scripted; no sound device is needed. The stream
// callback is never run by the stand-in: tests call it themselves.
// Test thread only.

#include <portaudio.h>

#include <string>
#include <vector>

struct portaudio_script {
  PaError initialize = paNoError;
  PaDeviceIndex default_device = 0;
  bool device_info = true;
  PaError open = paNoError;
  PaError start = paNoError;
  PaError stop = paNoError;
  PaError close = paNoError;

  // What the audio output asked for.
  std::vector<std::string> calls;
  PaStreamParameters output = {};
  double sample_rate = 0;
  unsigned long frames_per_buffer = 0;
  PaStreamFlags flags = 0;
  PaStreamCallback* callback = nullptr;
  bool had_input = false;
  // The handle handed out by the last open, and whether it is still alive
  // (not closed and the library not terminated since).
  PaStream* opened = nullptr;
  bool stream_alive = false;
  bool library_up = false;
};

// The script of the current test; reset between tests.
portaudio_script& portaudio_standin();
void reset_portaudio_standin();
