/*
 * Formats a printf-style line into a fixed string and passes it to log_string.
 */
#include "vorn_net_log.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"

#include <cstdarg>
#include <cstdio>

void vorn_net_logf(int category, int facility, const char* format, ...)
{
  vorn_fixed_string line;
  va_list args;
  va_start(args, format);
  int n = vsnprintf(line.text, VORN_FIXED_STRING_SIZE, format, args);
  va_end(args);
  if (n < 0) {
    line.clear();
  } else if (n > VORN_FIXED_STRING_SIZE - 1) {
    line.text[VORN_FIXED_STRING_SIZE - 1] = 0;
    line.length = VORN_FIXED_STRING_SIZE - 1;
  } else {
    line.length = n;
  }
  log_string(line.text, category, facility);
}
