#include "vorn_whole_number.h"

#include <climits>

bool vorn_parse_whole_int(const char* text, int* value)
{
  if (!text)
    return false;
  const bool negative = *text == '-';
  const char* p = negative ? text + 1 : text;
  if (!*p)
    return false;
  // Accumulated as a negative number, whose range is the larger one.
  long long n = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9')
      return false;
    n = n * 10 - (*p - '0');
    if (n < INT_MIN)
      return false;
  }
  if (!negative && n < -INT_MAX)
    return false;
  if (value)
    *value = static_cast<int>(negative ? n : -n);
  return true;
}
