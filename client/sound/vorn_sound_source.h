#pragma once
// A sound the mixer plays: one stereo sample pair per output frame until it
// reports its end. Sources are made with new, then handed to the mixer
// (mixer_add_sound), which owns them from then on and deletes them on the
// GUI thread once they have ended; the creator keeps no pointer.
//
// Threads: get_sample runs on the audio thread only, while the source is on
// the mixer's active list; construction, hand-over and deletion happen on
// the GUI thread.

#include "vorn_mutex.h"

#include <cstdint>

class vorn_sound_source {
public:
  vorn_sound_source() = default;
  virtual ~vorn_sound_source() = default;
  vorn_sound_source(const vorn_sound_source&) = delete;
  vorn_sound_source& operator=(const vorn_sound_source&) = delete;

  // Writes the next sample pair; false once the source has ended (the pair
  // is then ignored).
  virtual bool get_sample(int16_t* left, int16_t* right) = 0;

  // The link of whichever mixer list holds the source.
  vorn_sound_source* next = nullptr;
};

// How many PCM sources exist for one cached sound. Lives inside the cached
// sound, which is never freed; the count changes only under its mutex.
struct vorn_playout_counter {
  vorn_mutex mutex;
  int32_t count = 0;

  int32_t current()
  {
    vorn_mutex_guard hold(mutex);
    return count;
  }
  void add(int32_t delta)
  {
    vorn_mutex_guard hold(mutex);
    count += delta;
  }
};
