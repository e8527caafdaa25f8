#pragma once
// The Base64 alphabet (RFC 4648): shared by the random generator's base64
// text and the Base64 encoder, so it is defined once here.

inline char base64_value_char(int value)
{
  if (value < 0 || value > 63)
    return '=';
  if (value < 26)
    return static_cast<char>('A' + value);
  if (value < 52)
    return static_cast<char>('a' + value - 26);
  if (value < 62)
    return static_cast<char>('0' + value - 52);
  return value == 62 ? '+' : '/';
}
