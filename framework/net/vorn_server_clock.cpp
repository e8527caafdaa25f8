/*
 * Holds the server clock's two values, which update_server_time fills from a replaceable clock
 * source. Every local-time text and field is derived from the stored seconds rather than the
 * system clock, so all readers see the time of the last update. record_boot_time fixes the
 * boot-time text, and refresh_last_time_text reformats the last-time text at most once per second.
 */
#include "vorn_server_clock.h"

#include "vorn_clock.h"

#include <cstdio>
#include <cstring>
#include <ctime>

int64_t vorn_server_clock_seconds = 0;
int64_t vorn_server_clock_useconds = 0;

namespace {

const vorn_server_clock_source wall_clock = {vorn_gettimeofday_seconds, vorn_gettimeofday_useconds};
// set_server_clock_source restores this wall-clock source when it is given null.
const vorn_server_clock_source* clock_source = &wall_clock;

int64_t boot_time = 0;
char boot_time_text[VORN_TIME_TEXT_SIZE] = "";
char last_time_text[VORN_TIME_TEXT_SIZE] = "";
// The second last_time_text was made for: the text names seconds, so it is
// made again only when the second changes (the loop runs 50 times a second
// and formatting a local time is most of an idle iteration's own work).
int64_t last_time_text_second = -1;

// The stored seconds are converted afresh on every call, and the field getters return 0 when
// localtime_r fails.
bool local_time_of_clock(struct tm* out)
{
  time_t now = static_cast<time_t>(vorn_server_clock_seconds);
  return localtime_r(&now, out) != nullptr;
}

}  // namespace

void set_server_clock_source(const vorn_server_clock_source* source)
{
  clock_source = source ? source : &wall_clock;
}

void update_server_time()
{
  vorn_server_clock_seconds = clock_source->seconds();
  vorn_server_clock_useconds = clock_source->useconds();
}

void format_ctime_text(char dest[VORN_TIME_TEXT_SIZE])
{
  // ctime_r writes at most 26 bytes; the larger buffer leaves room anyway.
  char text[128];
  time_t now = static_cast<time_t>(vorn_server_clock_seconds);
  if (!ctime_r(&now, text)) {
    strcpy(dest, "ctime_s() failed");
    return;
  }
  int length = 0;
  // Copying stops at a line end, at the terminator or after 63 characters, whichever comes first.
  while (length < VORN_TIME_TEXT_SIZE - 1 && text[length] && text[length] != '\n' &&
         text[length] != '\r') {
    dest[length] = text[length];
    ++length;
  }
  dest[length] = 0;
}

void format_timestamp(char* dest)
{
  struct tm fields;
  if (!local_time_of_clock(&fields))
    memset(&fields, 0, sizeof fields);
  snprintf(dest, VORN_TIMESTAMP_SIZE, "%04d%02d%02d%02d%02d%02d", fields.tm_year + 1900,
           fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
}

int get_current_year()
{
  struct tm fields;
  return local_time_of_clock(&fields) ? fields.tm_year + 1900 : 0;
}

int get_current_month()
{
  struct tm fields;
  return local_time_of_clock(&fields) ? fields.tm_mon + 1 : 0;
}

int get_current_day()
{
  struct tm fields;
  return local_time_of_clock(&fields) ? fields.tm_mday : 0;
}

int get_current_hour()
{
  struct tm fields;
  return local_time_of_clock(&fields) ? fields.tm_hour : 0;
}

int64_t get_boot_time() { return boot_time; }
const char* get_boot_time_text() { return boot_time_text; }
const char* get_last_time_text() { return last_time_text; }

void record_boot_time()
{
  boot_time = vorn_server_clock_seconds;
  format_ctime_text(boot_time_text);
  format_ctime_text(last_time_text);
  // Recording the second here lets refreshes within the boot second skip reformatting.
  last_time_text_second = vorn_server_clock_seconds;
}

void refresh_last_time_text()
{
  // The empty-text check makes the first call format even when the second matches.
  if (last_time_text_second == vorn_server_clock_seconds && last_time_text[0])
    return;
  format_ctime_text(last_time_text);
  last_time_text_second = vorn_server_clock_seconds;
}
