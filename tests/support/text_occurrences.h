#pragma once
// How many times a piece of text stands in a longer one (a log, a display's
// text), overlapping ones counted: tests that expect a line once, not twice.

#include <string>

inline int occurrences(const std::string& text, const std::string& piece)
{
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}
