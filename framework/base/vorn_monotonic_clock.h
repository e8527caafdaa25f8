#pragma once
// A clock for measuring waits and deadlines: it never steps back or jumps
// when someone sets the time of day. Any thread.

#include <cstdint>

// Microseconds since an arbitrary start (the system's boot, say).
int64_t vorn_monotonic_us();
// The same clock in milliseconds.
int64_t vorn_monotonic_ms();
