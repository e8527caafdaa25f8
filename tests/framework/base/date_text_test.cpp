/*
 * Checks date and time-span text: the long date with weekday, day ending and 12-hour clock, and
 * its reduction to a month/day/year short date. It also covers the time-span formatter and parser,
 * and checks that the two clock readers agree. Dates are built in local time, so the expected
 * texts hold in any time zone.
 */
#include "vorn_clock.h"
#include "vorn_date_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace {

time_t local_time(int year, int month, int day, int hour, int minute, int second)
{
  struct tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // tm_isdst -1 lets mktime decide whether daylight time applies, so the wall-clock time asked for
  // is the one formatted.
  t.tm_isdst = -1;
  return mktime(&t);
}

TEST(DateText, LongDateWithDayEndings)
{
  struct row {
    int day;
    const char* expected;
  } rows[] = {
      {1, "Sunday, March 1st, 2026 at 02:07:09 pm"},
      {2, "Monday, March 2nd, 2026 at 02:07:09 pm"},
      {3, "Tuesday, March 3rd, 2026 at 02:07:09 pm"},
      {5, "Thursday, March 5th, 2026 at 02:07:09 pm"},
      {11, "Wednesday, March 11th, 2026 at 02:07:09 pm"},
      {12, "Thursday, March 12th, 2026 at 02:07:09 pm"},
      {13, "Friday, March 13th, 2026 at 02:07:09 pm"},
      {21, "Saturday, March 21st, 2026 at 02:07:09 pm"},
      {22, "Sunday, March 22nd, 2026 at 02:07:09 pm"},
      {23, "Monday, March 23rd, 2026 at 02:07:09 pm"},
      {31, "Tuesday, March 31st, 2026 at 02:07:09 pm"},
  };
  // Days 11, 12 and 13 take "th" although they end in 1, 2 and 3; 21, 22, 23 and 31 go back to st,
  // nd and rd.
  for (const row& r : rows) {
    vorn_fixed_string out;
    vorn_format_long_date(local_time(2026, 3, r.day, 14, 7, 9), &out);
    EXPECT_STREQ(r.expected, out.text);
  }
  vorn_fixed_string morning;
  vorn_format_long_date(local_time(2026, 1, 9, 0, 0, 1), &morning);
  EXPECT_STREQ("Friday, January 9th, 2026 at 12:00:01 am", morning.text);
}

// The 12-hour clock has no 0 o'clock: the hour after midnight and the hour
// after noon both read 12.
TEST(DateText, TwelveOClockTexts)
{
  struct row {
    int hour, minute, second;
    const char* expected;
  } rows[] = {
      {0, 0, 0, "Monday, March 2nd, 2026 at 12:00:00 am"},
      {0, 59, 59, "Monday, March 2nd, 2026 at 12:59:59 am"},
      {1, 0, 0, "Monday, March 2nd, 2026 at 01:00:00 am"},
      {11, 59, 59, "Monday, March 2nd, 2026 at 11:59:59 am"},
      {12, 0, 0, "Monday, March 2nd, 2026 at 12:00:00 pm"},
      {12, 30, 5, "Monday, March 2nd, 2026 at 12:30:05 pm"},
      {13, 0, 0, "Monday, March 2nd, 2026 at 01:00:00 pm"},
      {23, 59, 59, "Monday, March 2nd, 2026 at 11:59:59 pm"},
  };
  for (const row& r : rows) {
    vorn_fixed_string out;
    vorn_format_long_date(local_time(2026, 3, 2, r.hour, r.minute, r.second), &out);
    EXPECT_STREQ(r.expected, out.text) << r.hour << ":" << r.minute;
  }
}

TEST(DateText, FormatTimeSpan)
{
  struct row {
    int64_t seconds;
    int parts;
    const char* expected;
  } rows[] = {
      {0, 3, "0 seconds"},
      {0, 1, "0 seconds"},
      {3500, 1, "1 hours"},
      {2600, 1, "43 minutes"},
      {40, 1, "40 seconds"},
      {40, 0, "40 seconds"},
      {90061, 5, "1 days, 1 hours, 1 minutes, 1 seconds"},
      {90061, 2, "1 days, 1 hours"},
      {90061, 6, "1 days, 1 hours, 1 minutes, 1 seconds"},
      {3 * 31556736LL + 2 * 2629728LL + 240, 3, "3 years, 2 months, 4 minutes"},
      {86400 + 3 * 3600, 1, "1 days"},
      {86400 + 18 * 3600, 1, "2 days"},
      {7200 + 30, 2, "2 hours, 30 seconds"},
      {INT64_MAX, 1, "292279025209 years"},
  };
  for (const row& r : rows) {
    vorn_fixed_string out;
    // A parts count of 0 reads as 1, and a count above the units present changes nothing. Units
    // worth 0 are skipped without using a part: 7230 seconds in two parts gives "2 hours, 30
    // seconds". A cut can round up, as 3500 seconds in one part reads "1 hours" and 86400 plus 18
    // hours reads "2 days".
    format_time_span(&out, r.seconds, r.parts);
    EXPECT_STREQ(r.expected, out.text) << r.seconds << " in " << r.parts;
  }
}

TEST(Clock, SecondsAndMicrosecondsAgree)
{
  // Seconds are read before microseconds, so the second reading can only be equal or later; 60
  // seconds is slack for a slow run.
  int64_t seconds = vorn_gettimeofday_seconds();
  int64_t useconds = vorn_gettimeofday_useconds();
  EXPECT_GT(seconds, 1700000000);
  EXPECT_GE(useconds / 1000000, seconds);
  EXPECT_LE(useconds / 1000000, seconds + 60);
}

}  // namespace

namespace {

TEST(DateText, ShortDateFromLongDate)
{
  struct row {
    const char* long_date;
    const char* expected;
  } rows[] = {
      {"Thursday, March 5th, 2026 at 02:07:09 pm", "03/05/26"},
      {"Monday, december 21st, 1999 at 11:00:00 am", "12/21/99"},
      {"Friday, Smarch 13th, 2026 at 01:00:00 am",
       "Some really weird month, tell the Yorvane staff/13/26"},
      {"Sunday, May", "05//"},
      {"Sunday, May 3rd, 26", "05/03/"},
  };
  // Month names match without regard to case, and an unknown one puts a fixed message where the
  // month goes. A missing day, or a two-digit year, leaves its field empty.
  for (const row& r : rows) {
    vorn_fixed_string out;
    long_date_to_short_date(r.long_date, &out);
    EXPECT_STREQ(r.expected, out.text) << r.long_date;
  }
  vorn_fixed_string out;
  long_date_to_short_date(nullptr, &out);
  long_date_to_short_date("Sunday,", &out);
  // After a null text and then one with nothing past the weekday, the output is empty.
  EXPECT_STREQ("", out.text);
}

TEST(DateText, ShortDateOfAFormattedDate)
{
  struct tm t = {};
  // struct tm counts years from 1900 and months from 0, so 126 and 2 are March 2026.
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  vorn_fixed_string long_date, short_date;
  vorn_format_long_date(mktime(&t), &long_date);
  long_date_to_short_date(long_date.text, &short_date);
  EXPECT_STREQ("03/05/26", short_date.text);
}

TEST(DateText, ParseTimeSpan)
{
  const char* invalid = "Invalid time specified.  Format should be similar to:\n"
                        "3 years, 2 months, 16 days, 7 hours, 4 minutes";
  struct row {
    const char* text;
    int result;
    int64_t seconds;
    const char* message;
  } rows[] = {
      {"3 years, 2 months and 4 minutes", 1, 3 * 31556736LL + 2 * 2629728LL + 240, ""},
      {"2 mo", 1, 5259456, ""},
      {"2 m", 1, 120, ""},
      {"1 Weeks 1 S", 1, 604801, ""},
      {"0 seconds", 1, 0, ""},
      {"5", 0, 0, "Invalid time specified.  Don't know if you means hours, minutes, etc."},
      {"5 fortnights", 0, 0,
       "What time period would you like?  I can handle seconds, minutes,\n"
       "hour, days, weeks, months, and years."},
      {"-1 days", 0, 0, "Sorry, you may only specify positive time periods."},
      {"days 5", 0, 0, invalid},
      {nullptr, 0, 0, "You must specify a time string."},
  };
  for (const row& r : rows) {
    int64_t seconds = -99;
    vorn_fixed_string message;
    // Seconds start at -99 so each row shows what the parser wrote, which is 0 on every failure.
    // "mo" means months while a lone "m" means minutes, units match without case, and "and" may
    // join parts.
    EXPECT_EQ(r.result, parse_time_span(r.text, &seconds, &message)) << r.text;
    EXPECT_EQ(r.seconds, seconds) << r.text;
    EXPECT_STREQ(r.message, message.text) << r.text;
  }
  // Both outputs may be null when only the result is wanted.
  EXPECT_EQ(1, parse_time_span("4 hours", nullptr, nullptr));

  // Past the 64-bit range the span is refused, not wrapped around.
  std::string huge;
  for (int i = 0; i < 200; ++i)
    huge += "2000000000 years ";
  int64_t seconds = -99;
  vorn_fixed_string message;
  // 200 times 2000000000 years is far past what int64_t seconds can hold; the parser reports the
  // general format message and leaves 0.
  EXPECT_EQ(0, parse_time_span(huge.c_str(), &seconds, &message));
  EXPECT_EQ(0, seconds);
  EXPECT_STREQ(invalid, message.text);
}

}  // namespace
