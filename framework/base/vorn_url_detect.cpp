/*
 * Grows a run of address bytes both ways from the clicked position, stopping backwards where a
 * scheme begins. It then trims punctuation from both ends and cuts at the first unbalanced closing
 * bracket. Finally it refuses runs that look like e-mail addresses, have no dot, or lack a
 * recognisable host.
 */
#include "vorn_url_detect.h"

#include <cstring>

namespace {

inline bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_port_lead(char c) { return c >= '1' && c <= '9'; }

bool one_of(char c, const char* set) { return c != 0 && strchr(set, c) != nullptr; }

int bracket_kind(char c, bool* opening)
{
  switch (c) {
  case '(': *opening = true; return 0;
  case ')': *opening = false; return 0;
  case '[': *opening = true; return 1;
  case ']': *opening = false; return 1;
  case '{': *opening = true; return 2;
  case '}': *opening = false; return 2;
  default: return -1;
  }
}

// Where the bracket balance starts counting: after the first path slash
// (the "//" after a scheme's ':' does not count).
int bracket_check_start(const char* text, int start, int end)
{
  for (int k = start; k <= end; ++k) {
    if (text[k] != '/')
      continue;
    if (k > 0 && text[k - 1] == ':' && text[k + 1] == '/') {
      ++k;
      continue;
    }
    return k + 1;
  }
  return text[start] == '/' ? start + 1 : start;
}

// The first unmatched closing bracket ends the address before it.
int balanced_end(const char* text, int start, int end)
{
  int open[3] = {0, 0, 0};
  for (int k = bracket_check_start(text, start, end); k <= end; ++k) {
    bool opening = false;
    int kind = bracket_kind(text[k], &opening);
    if (kind < 0)
      continue;
    if (opening)
      ++open[kind];
    else if (open[kind] > 0)
      --open[kind];
    else
      return k == start ? k : k - 1;
  }
  return end;
}

// ':' followed by a port: digits starting 1-9, up to the end or a '/'.
bool port_follows(const char* colon)
{
  if (colon[0] != ':' || !is_port_lead(colon[1]))
    return false;
  const char* p = colon + 2;
  while (is_digit(*p))
    ++p;
  return *p == 0 || *p == '/';
}

bool looks_like_host_name(const char* s)
{
  for (const char* p = s; *p; ++p) {
    // A colon not followed by a port's first digit, or two dots in a row, rules out a host name.
    if (*p == ':' && !is_port_lead(p[1]))
      return false;
    if (*p == '.' && p[1] == '.')
      return false;
  }
  for (const char* p = s; *p; ++p) {
    if (*p != '.')
      continue;
    // A dot, then two to four lower-case letters, then the end, a slash or a port marks a host.
    // "example.org:8080/x" passes, while "a.toolong" counts five letters and fails.
    int letters = 0;
    while (letters < 5 && is_lower(p[1 + letters]))
      ++letters;
    if (letters < 2 || letters > 4)
      continue;
    const char* after = p + 1 + letters;
    if (*after == 0 || *after == '/' || port_follows(after))
      return true;
  }
  return false;
}

}  // namespace

bool is_url_char(char c)
{
  unsigned char u = static_cast<unsigned char>(c);
  // The allowed range runs from '#' through '~', so blanks, '!', '"', control bytes and bytes
  // above 126 all end an address.
  return u >= 35 && u <= 126 && u != '\'' && u != '*' && u != '<' && u != '>' && u != '`';
}

bool has_url_scheme(const char* text)
{
  return strncmp(text, "http://", 7) == 0 || strncmp(text, "https://", 8) == 0 || strncmp(text, "ftp://", 6) == 0;
}

int find_url_at_position(vorn_fixed_string* out, const char* text, int position, int* first, int* last)
{
  if (!text || position < 0)
    return 0;
  // strnlen reads at most position + 1 bytes, which is enough to tell whether position lies inside
  // the text.
  int length = static_cast<int>(strnlen(text, static_cast<size_t>(position) + 1));
  if (position >= length || !is_url_char(text[position]))
    return 0;

  int start = position;
  while (!has_url_scheme(text + start) && start > 0 && is_url_char(text[start - 1]))
    --start;
  int end = position;
  while (is_url_char(text[end + 1]))
    ++end;

  while (start < end && one_of(text[start], "(),.?[]{}"))
    ++start;
  while (end > start && one_of(text[end], ",.?"))
    --end;
  end = balanced_end(text, start, end);
  if (position < start || position > end)
    return 0;

  bool scheme = has_url_scheme(text + start);
  // Without a scheme, an '@' before the last character marks an e-mail address, which is refused.
  if (!scheme && start < end) {
    if (text[start] == '@')
      return 0;
    for (int k = start; k < end; ++k)
      if (text[k] == '@')
        return 0;
  }

  vorn_fixed_string found;
  int dots = 0;
  for (int k = start; k <= end; ++k) {
    found.append_char(text[k]);
    dots += text[k] == '.';
  }
  if (dots == 0)
    return 0;
  if (!has_url_scheme(found.text) && strncmp(found.text, "www.", 4) != 0 && !looks_like_host_name(found.text))
    return 0;

  out->append(found.text);
  if (first)
    *first = start;
  if (last)
    *last = end;
  return 1;
}
