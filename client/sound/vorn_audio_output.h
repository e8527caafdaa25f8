#pragma once
// The one audio output: a PortAudio stream on the default device (44100 Hz,
// 2 channels, signed 16-bit, 1024 frames per buffer) whose callback pulls
// every frame from the mixer. No sound device is a normal case: starting
// fails once, is logged once, and the caller turns sound off.
//
// Threads: start_audio, release_audio, stop_audio and report_audio_error run
// on the GUI thread; audio_stream_callback on PortAudio's audio thread. The
// two flags are the only state both threads touch; each is read and stored
// whole.

#include <portaudio.h>

#include <atomic>

// The open output stream, null while none is open (and whenever the library
// has been shut down).
extern PaStream* audio_stream;
// Set by a successful start, cleared by every callback run and by stop.
extern std::atomic<int> audio_start_in_progress;
// 1 from the start of start_audio until a failed start or stop_audio.
extern std::atomic<int> audio_enabled;

enum {
  AUDIO_SAMPLE_RATE = 44100,
  AUDIO_CHANNELS = 2,
  AUDIO_FRAMES_PER_BUFFER = 1024,
};

// 1 when the stream was opened and started, 0 when refused or failed.
int start_audio();
// Stops and closes the stream if one is open; leaves both flags alone.
void release_audio();
// Switches audio off and deletes every source.
void stop_audio();
// Logs one failure of function and shuts the library down.
void report_audio_error(const char* function, const char* text, int code);
int audio_stream_callback(const void* input, void* output, unsigned long frame_count,
                          const PaStreamCallbackTimeInfo* time_info, PaStreamCallbackFlags status_flags,
                          void* user_data);
