// Reading dates and time spans back from text (see vorn_date_text.h).
#include "vorn_date_text.h"

#include "vorn_words.h"

namespace {

const char* const month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Who a player should tell about a date text that makes no sense.
const char contact_name[] = "the Yorvane staff";

struct read_unit {
  const char* name;  // the trailing comma lets "years," match whole
  int64_t seconds;
};

// Tried in this order, so "m" and "mi" mean minutes and "mo" months.
const read_unit read_units[] = {
    {"seconds,", 1},     {"minutes,", 60},       {"hours,", 3600},         {"days,", 86400},
    {"weeks,", 604800},  {"months,", 2629728},   {"years,", 31556736},
};

void append_message(vorn_fixed_string* message, const char* text)
{
  if (message)
    message->append(text);
}

// The first word of text, or NULL when there is none.
const char* first_word(const char* text)
{
  while (vorn_is_word_separator(*text))
    ++text;
  return *text ? text : nullptr;
}

// Appends the characters of the word at `word` from `from` for `count`
// characters, stopping at the word's end.
void append_word_characters(vorn_fixed_string* out, const char* word, int from, int count)
{
  for (int i = 0; i < from; ++i)
    if (vorn_is_word_end(word[i]))
      return;
  for (int i = from; i < from + count && !vorn_is_word_end(word[i]); ++i)
    out->append_char(word[i]);
}

const char invalid_format[] = "Invalid time specified.  Format should be similar to:\n"
                              "3 years, 2 months, 16 days, 7 hours, 4 minutes";

}  // namespace

void long_date_to_short_date(const char* text, vorn_fixed_string* out)
{
  if (!text || !out)
    return;
  const char* month = next_arg(text);
  if (!month)
    return;
  int number = 0;
  for (int i = 0; i < 12 && !number; ++i)
    if (same_word(month, month_names[i]))
      number = i + 1;
  if (number) {
    out->append_char(static_cast<char>('0' + number / 10));
    out->append_char(static_cast<char>('0' + number % 10));
  } else {
    out->append("Some really weird month, tell ");
    out->append(contact_name);
  }
  out->append("/");
  const char* day = next_arg(month);
  if (day) {
    if (day[1] >= '0' && day[1] <= '9') {
      append_word_characters(out, day, 0, 2);
    } else {
      out->append_char('0');
      append_word_characters(out, day, 0, 1);
    }
  }
  out->append("/");
  const char* year = day ? next_arg(day) : nullptr;
  if (year)
    append_word_characters(out, year, 2, 2);
}

int parse_time_span(const char* text, int64_t* seconds, vorn_fixed_string* message)
{
  if (seconds)
    *seconds = 0;
  if (!text) {
    append_message(message, "You must specify a time string.");
    return 0;
  }
  int64_t sum = 0;
  for (const char* word = first_word(text); word;) {
    if (same_word(word, "and")) {
      word = next_arg(word);
      continue;
    }
    int amount = 0;
    if (!is_number_arg(word, &amount)) {
      append_message(message, invalid_format);
      return 0;
    }
    const char* unit_word = next_arg(word);
    if (!unit_word) {
      append_message(message,
                     "Invalid time specified.  Don't know if you means hours, minutes, etc.");
      return 0;
    }
    const read_unit* unit = nullptr;
    for (const read_unit& candidate : read_units)
      if (is_abbrev(unit_word, candidate.name)) {
        unit = &candidate;
        break;
      }
    if (!unit) {
      append_message(message, "What time period would you like?  I can handle seconds, minutes,\n"
                              "hour, days, weeks, months, and years.");
      return 0;
    }
    // A sum past the 64-bit range is no time span at all.
    int64_t part;
    if (__builtin_mul_overflow(static_cast<int64_t>(amount), unit->seconds, &part) ||
        __builtin_add_overflow(sum, part, &sum)) {
      append_message(message, invalid_format);
      return 0;
    }
    word = next_arg(unit_word);
  }
  if (sum < 0) {
    append_message(message, "Sorry, you may only specify positive time periods.");
    return 0;
  }
  if (seconds)
    *seconds = sum;
  return 1;
}
