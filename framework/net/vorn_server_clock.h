#pragma once
// The server clock: wall-clock time read once at the start of every main
// loop iteration, so that every socket of one iteration sees the same
// second. The sockets' close times and connect deadlines are in these
// seconds. Main thread only.
//
// The main loop refreshes it; tests set it directly to drive deadlines
// without waiting.

#include <cstdint>

extern int64_t vorn_server_clock_seconds;
extern int64_t vorn_server_clock_useconds;
