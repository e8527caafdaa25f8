#pragma once
// Long text from a server for the log's quoting rule, and the quote a log
// line must hold of it: the first 200 bytes, "... (", the whole length and
// " bytes)".

#include <cstdio>
#include <string>

// length bytes of digits in which every five-byte group counts up from
// `first` ("00001" "00002" ...), without a space: a quote that keeps other
// bytes, or more or fewer of them, cannot match.
inline std::string numbered_text(size_t length, int first = 0)
{
  std::string text;
  for (int n = first; text.size() < length; ++n) {
    char group[16];
    std::snprintf(group, sizeof group, "%05d", n % 100000);
    text += group;
  }
  text.resize(length);
  return text;
}

inline std::string log_quoted(const std::string& text)
{
  if (text.size() <= 200)
    return text;
  return text.substr(0, 200) + "... (" + std::to_string(text.size()) + " bytes)";
}
