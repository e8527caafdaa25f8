/*
 * Matches a pattern of literal runs separated by stars, walking the text once. The literal prefix
 * must match character by character. Each star is then resolved by finding the run that follows
 * it, and the skipped stretch is copied to that star's output; a trailing star takes the rest of
 * the line.
 */
#include "vorn_wildcard_match.h"

#include <cstring>

namespace {

void store(vorn_fixed_string* out, const char* from, const char* to)
{
  if (!out)
    return;
  // Stops at VORN_FIXED_STRING_SIZE - 1 characters, so a long stretch is truncated rather than
  // overflowing.
  for (const char* p = from; p < to && out->length < VORN_FIXED_STRING_SIZE - 1; ++p)
    out->append_char(*p);
}

const char* find_run(const char* text, const char* run, size_t length)
{
  // Returns the first place the run starts, which is what gives each star the shortest stretch.
  for (const char* t = text; *t; ++t)
    if (std::strncmp(t, run, length) == 0)
      return t;
  return nullptr;
}

}  // namespace

int wildcard_capture_match(const char* pattern, const char* text, vorn_fixed_string* out1,
                           vorn_fixed_string* out2, vorn_fixed_string* out3, vorn_fixed_string* out4)
{
  vorn_fixed_string* outs[4] = {out1, out2, out3, out4};
  for (vorn_fixed_string* out : outs)
    if (out)
      out->clear();
  if (!pattern || !text)
    return 0;
  const char* p = pattern;
  const char* t = text;
  while (*p && *p != '*') {
    if (!*t)
      return 1;
    if (*p != *t)
      return 0;
    ++p;
    ++t;
  }
  if (!*p)
    return *t == 0 ? 1 : 0;

  int star = 0;
  while (*p == '*') {
    ++p;
    vorn_fixed_string* out = star < 4 ? outs[star] : nullptr;
    ++star;
    size_t run_length = 0;
    while (p[run_length] && p[run_length] != '*')
      ++run_length;
    if (run_length == 0) {
      if (!*p) {
        const char* end = t;
        while (*end && *end != '\n')
          ++end;
        store(out, t, end);
        return 1;
      }
      continue;  // "**": this star matches nothing
    }
    const bool run_ends_pattern = p[run_length] == 0;
    const char* found;
    if (run_ends_pattern) {
      const size_t rest = std::strlen(t);
      // The last run is anchored to the end of the text. For pattern "a*b*c" on "axbyc", the first
      // star stores "x"; then the rest, "yc", must end with "c", and the second star stores "y".
      if (rest < run_length || std::strncmp(t + rest - run_length, p, run_length) != 0)
        return 0;
      found = t + rest - run_length;
    } else {
      found = find_run(t, p, run_length);
      if (!found)
        return 0;
    }
    store(out, t, found);
    t = found + run_length;
    p += run_length;
  }
  return 1;
}
