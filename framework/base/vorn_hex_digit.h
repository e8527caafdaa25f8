#pragma once
// Hexadecimal digits: the value of one (either case), or -1 for any other
// character; and the digit of a value from 0 to 15, in lower case or (for
// the %XX of a URL, where upper case is the usual spelling) in upper case.

inline int vorn_hex_digit_value(int c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

inline char vorn_hex_digit_char(unsigned value) { return "0123456789abcdef"[value & 15]; }

inline char vorn_hex_digit_upper_char(unsigned value) { return "0123456789ABCDEF"[value & 15]; }
