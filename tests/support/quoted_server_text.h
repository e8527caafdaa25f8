#pragma once
// Long text from a server for the log's quoting rule, and the quote a log
// line must hold of it: the first 200 bytes, each outside printable ASCII
// and the backslash escaped, then "... (", the whole length and " bytes)".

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

// Each byte of text as the log shows it: itself when printable ASCII other
// than the backslash, else "\x" and two lowercase hex digits.
inline std::string log_escaped(const std::string& text)
{
  std::string shown;
  for (unsigned char byte : text) {
    if (byte >= 32 && byte <= 126 && byte != '\\') {
      shown += static_cast<char>(byte);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    }
  }
  return shown;
}

inline std::string log_quoted(const std::string& text)
{
  if (text.size() <= 200)
    return log_escaped(text);
  return log_escaped(text.substr(0, 200)) + "... (" + std::to_string(text.size()) + " bytes)";
}
