#pragma once
// printf-style log lines for the network framework, composed in a
// vorn_fixed_string (so cut at 5999 characters) and passed to log_string.
// Any thread.

void vorn_net_logf(int category, int facility, const char* format, ...) __attribute__((format(printf, 3, 4)));
