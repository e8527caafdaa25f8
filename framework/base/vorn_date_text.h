#pragma once
// Dates and time spans as English text for messages to players.
// No shared state: any thread.

#include "vorn_fixed_string.h"

#include <cstdint>
#include <ctime>

// Appends the local date and time of t, as in
// "Thursday, March 5th, 2026 at 02:07:09 pm".
void vorn_format_long_date(time_t t, vorn_fixed_string* out);
// Appends the short form "03/05/26" of a text written by vorn_format_long_date.
void long_date_to_short_date(const char* text, vorn_fixed_string* out);
// Reads a span such as "3 years, 2 months and 4 minutes". 1 with the seconds
// stored (when seconds is not NULL); 0 with a message for the player appended.
int parse_time_span(const char* text, int64_t* seconds, vorn_fixed_string* message);
// Appends a span in words with at most `parts` components ("1 days, 1 hours").
void format_time_span(vorn_fixed_string* out, int64_t seconds, int parts);
