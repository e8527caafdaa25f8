#pragma once
// How many times a piece of text stands in a longer one (a log, a display's
// text), overlapping ones counted: tests that expect a line once, not twice.
// And the numbers that text numbered by a word carries ("line 7", "flood
// 12"), in the order they stand: tests that expect each once and in order.

#include <cstdlib>
#include <string>
#include <vector>

inline int occurrences(const std::string& text, const std::string& piece)
{
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

// The number after each `word` that a space and a digit follow.
inline std::vector<int> numbers_after(const std::string& text, const std::string& word)
{
  const std::string marker = word + " ";
  std::vector<int> found;
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    const char digit = text.c_str()[at + marker.size()];
    if (digit >= '0' && digit <= '9')
      found.push_back(std::atoi(text.c_str() + at + marker.size()));
  }
  return found;
}

// 0, 1, ... count - 1: what numbers_after finds in text numbered from 0.
inline std::vector<int> numbers_up_to(int count)
{
  std::vector<int> numbers;
  for (int n = 0; n < count; ++n)
    numbers.push_back(n);
  return numbers;
}
