/*
 * Writes dates and time spans as English text. The long date is put together from strftime pieces,
 * with the day's ordinal ending added by hand. Spans are split from years down to minutes using
 * fixed average unit lengths, and any leftover seconds come last.
 */
#include "vorn_date_text.h"

#include <cstdio>

namespace {

// 11, 12 and 13 fall to the default and get "th", as do 4 to 20 and 24 to 30.
const char* day_ending(int day)
{
  switch (day) {
  case 1:
  case 21:
  case 31:
    return "st";
  case 2:
  case 22:
    return "nd";
  case 3:
  case 23:
    return "rd";
  default:
    return "th";
  }
}

struct span_unit {
  const char* format;
  int64_t seconds;
};

// Largest first; weeks are read but never written.
const span_unit written_units[] = {
    {"%lld years", 31556736}, {"%lld months", 2629728}, {"%lld days", 86400},
    {"%lld hours", 3600},     {"%lld minutes", 60},
};

void append_component(vorn_fixed_string* out, bool* first, const char* format, int64_t amount)
{
  char piece[64];
  snprintf(piece, sizeof piece, format, static_cast<long long>(amount));
  if (!*first)
    out->append(", ");
  out->append(piece);
  *first = false;
}

}  // namespace

void vorn_format_long_date(time_t t, vorn_fixed_string* out)
{
  struct tm local;
  if (!localtime_r(&t, &local))
    return;
  char piece[128];
  // When the text would not fit in 128 bytes, strftime returns 0, and that piece is then left out.
  if (strftime(piece, sizeof piece, "%A, %B ", &local) > 0)
    out->append(piece);
  snprintf(piece, sizeof piece, "%d%s, ", local.tm_mday, day_ending(local.tm_mday));
  out->append(piece);
  if (strftime(piece, sizeof piece, "%Y at %I:%M:%S %P", &local) > 0)
    out->append(piece);
}

void format_time_span(vorn_fixed_string* out, int64_t seconds, int parts)
{
  // Zero or a negative count still writes one component.
  if (parts < 2)
    parts = 1;
  int64_t left = seconds;
  bool first = true;
  for (const span_unit& unit : written_units) {
    if (parts == 0)
      break;
    int64_t amount;
    if (parts == 1) {
      // The last component rounds: three quarters of a unit count as one.
      // Split so that a span near the 64-bit limit cannot overflow.
      const int64_t quarter = unit.seconds / 4;
      // Example: 9900 seconds with one part: 9900 % 3600 is 2700, and 2700 + 900 reaches 3600, so
      // this gives "3 hours"; 9000 gives "2 hours".
      if (left >= 0)
        amount = left / unit.seconds + (left % unit.seconds + quarter >= unit.seconds ? 1 : 0);
      else
        amount = (left + quarter) / unit.seconds;
    } else {
      amount = left / unit.seconds;
      left -= amount * unit.seconds;
    }
    if (amount == 0)
      continue;
    append_component(out, &first, unit.format, amount);
    --parts;
  }
  // Seconds are written when parts remain and some are left, or when nothing else was written: 20
  // gives "20 seconds", 0 gives "0 seconds".
  if ((parts > 0 && left != 0) || first)
    append_component(out, &first, "%lld seconds", left);
}
