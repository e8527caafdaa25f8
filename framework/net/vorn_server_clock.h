#pragma once
// The server clock: the wall-clock time read once at the start of every
// main-loop iteration (update_server_time), so that every socket of one
// iteration sees the same second, with its text forms. The sockets' close
// times and connect deadlines are in these seconds. Main thread only; the
// signal handlers read the texts.
//
// Tests may set the two values directly to drive deadlines without waiting,
// or install a clock source of their own.

#include <cstdint>

enum { VORN_TIME_TEXT_SIZE = 64, VORN_TIMESTAMP_SIZE = 32 };

// Seconds and microseconds since the epoch, as of the last update.
extern int64_t vorn_server_clock_seconds;
extern int64_t vorn_server_clock_useconds;

// Where update_server_time reads the time; the wall clock unless a test
// installs its own (null restores the wall clock).
struct vorn_server_clock_source {
  int64_t (*seconds)();
  int64_t (*useconds)();
};
void set_server_clock_source(const vorn_server_clock_source* source);

void update_server_time();

// ctime text of the clock's seconds, without the line feed, at most 63
// characters; "ctime_s() failed" when the conversion fails.
void format_ctime_text(char dest[VORN_TIME_TEXT_SIZE]);
// The clock's seconds in local time as YYYYMMDDhhmmss; dest holds at least
// VORN_TIMESTAMP_SIZE bytes.
void format_timestamp(char* dest);

int get_current_year();
int get_current_month();
int get_current_day();
int get_current_hour();

// The boot time and the two texts kept for reports.
int64_t get_boot_time();
const char* get_boot_time_text();
const char* get_last_time_text();
void record_boot_time();
void refresh_last_time_text();
