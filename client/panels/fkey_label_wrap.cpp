#include "fkey_label_wrap.h"

#include "vorn_words.h"

#include <algorithm>
#include <cstring>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Tabs and line feeds show as spaces; a line never grows past its bound.
std::string shown_line(const char* text, size_t length)
{
  std::string line(text, std::min<size_t>(length, FKEY_LINE_MAX));
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
  return line;
}

// The second line: what follows line 1, from its first non-blank, as far as
// it fits. When it had to be cut, a space among its last three places
// (never the first) ends it there, so that a word stub is not left hanging.
std::string second_line(const char* rest, const label_fit& fit)
{
  while (is_blank(*rest))
    ++rest;
  const size_t length = std::strlen(rest);
  size_t n = std::min<size_t>(size_t(std::max(fit(rest), 0)), FKEY_LINE2_MAX);
  n = std::min(n, length);
  if (n < length) {
    for (size_t back = 3; back >= 1; --back) {
      if (n >= back + 1 && is_blank(rest[n - back])) {
        n -= back;
        break;
      }
    }
  }
  return shown_line(rest, n);
}

}  // namespace

fkey_label_lines wrap_fkey_label(const char* label, const label_fit& fit)
{
  fkey_label_lines lines;
  if (!label || !*label)
    return lines;
  const size_t length = std::strlen(label);
  const size_t fitted = size_t(std::max(fit(label), 0));
  if (fitted >= length) {
    lines.line1 = shown_line(label, length);
    return lines;
  }
  // The first word is found as the word utilities find it, after any
  // leading blanks; a label that starts with blanks must not be scanned back
  // past its start.
  size_t word_start = 0;
  while (word_start < length && is_blank(label[word_start]))
    ++word_start;
  size_t word_end = word_start;
  while (word_end < length && !is_blank(label[word_end]))
    ++word_end;

  if (word_end > fitted) {
    // The first word alone is too wide: it is cut, and line 2 starts at the
    // second word.
    lines.line1 = shown_line(label, fitted);
    const char* second = next_arg(label);
    if (second)
      lines.line2 = second_line(second, fit);
    return lines;
  }
  // The blank at the fitting boundary itself counts, so a word that ends
  // exactly where the room ends stays on line 1. The first word ends at or
  // before the boundary, so both scans stop inside the label.
  size_t at = fitted;
  while (!is_blank(label[at]))
    --at;
  while (is_blank(label[at]))
    --at;
  lines.line1 = shown_line(label, at + 1);
  lines.line2 = second_line(label + at + 1, fit);
  return lines;
}
