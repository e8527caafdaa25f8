#pragma once
// The software mixer: the sources being played (newest first) and the ones
// that have ended and wait for deletion. The audio thread mixes and parks
// ended sources; the GUI thread adds sources and deletes parked ones, so
// nothing is ever freed on the audio thread.
//
// Locks: the active list's mutex before the finished list's; the audio
// thread holds the active one for one frame at a time. Both mutexes live
// for the whole process (never destroyed, so an audio thread still running
// at exit never meets a destroyed mutex).

#include <cstdint>
#include <vector>

class vorn_sound_source;

// GUI thread: puts a newly made source at the front of the active list (the
// mixer owns it from now on), then reaps. While audio is off the source is
// deleted again at once.
void mixer_add_sound(vorn_sound_source* source);
// GUI thread: deletes the ended sources and, while audio is off, every
// active one too.
void mixer_reap_finished();
// Audio thread: one mixed stereo frame.
void mixer_mix_frame(int16_t* left, int16_t* right);
// The fixed compression curve applied to each channel's sum.
int mixer_soft_clip(int sum);

// For tests and the benchmark: how many sources each list holds.
int mixer_active_count();
int mixer_finished_count();
// For tests: the active list from its head, newest first.
std::vector<const vorn_sound_source*> mixer_active_sources();
