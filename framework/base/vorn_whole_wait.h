#pragma once
// Sleeps a whole interval even when signals cut single sleeps short (a
// browser child ending, say), measured on a clock that setting the time of
// day does not move. Any thread; each call uses only its arguments.

#include <cstdint>

struct vorn_wait_clock {
  int64_t (*now_ms)();
  void (*sleep_ms)(int ms);
};

// The monotonic clock and the framework's sleep.
vorn_wait_clock vorn_system_wait_clock();

// Waits until ms milliseconds have passed on clock. Time only counts
// forward: a clock that stepped back adds nothing, so no single sleep is
// ever longer than what is left of ms, nor negative.
void vorn_wait_whole_ms(int64_t ms, const vorn_wait_clock& clock = vorn_system_wait_clock());
