#pragma once
// The shared wall clock. Any thread.

#include <cstdint>

// Seconds of the wall clock; 0 (and a log line) when the clock cannot be read.
int64_t vorn_gettimeofday_seconds();
// Seconds x 1000000 + microseconds; 0 (and a log line) on failure.
int64_t vorn_gettimeofday_useconds();
