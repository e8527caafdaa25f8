/*
 * Formats ints in decimal and 64-bit values in hexadecimal using only array writes and recursion,
 * with no library call; callers supply buffers of VORN_NUMBER_TEXT_SIZE bytes.
 */
#include "vorn_signal_safe_number_text.h"

int signal_safe_format_uint(char* buf, int pos, unsigned value)
{
  // Recursing on value / 10 first puts the most significant digit first: 123 writes '1', then '2',
  // then '3'.
  if (value >= 10)
    pos = signal_safe_format_uint(buf, pos, value / 10);
  buf[pos] = static_cast<char>('0' + value % 10);
  return pos + 1;
}

int signal_safe_format_int(char* buf, int value)
{
  int pos = 0;
  // Negating in unsigned arithmetic keeps the most negative int exact.
  unsigned magnitude = static_cast<unsigned>(value);
  if (value < 0) {
    buf[pos++] = '-';
    // With a 32-bit int, INT_MIN casts to 2147483648, and 0u minus that is again 2147483648, its
    // exact magnitude.
    magnitude = 0u - magnitude;
  }
  pos = signal_safe_format_uint(buf, pos, magnitude);
  buf[pos] = 0;
  return pos;
}

void signal_safe_format_hex_digits(char* buf, uint64_t value)
{
  int pos = 2;
  bool seen_nonzero = false;
  for (int shift = 60; shift >= 0; shift -= 4) {
    int nibble = static_cast<int>((value >> shift) & 15);
    // Leading zero nibbles are skipped, so a zero value would write no digit; signal_safe_hex_text
    // handles zero before calling here.
    if (nibble == 0 && !seen_nonzero)
      continue;
    seen_nonzero = true;
    buf[pos++] = static_cast<char>(nibble < 10 ? '0' + nibble : 'a' + nibble - 10);
  }
  buf[pos] = 0;
}

void signal_safe_int_text(char* buf, int value)
{
  if (value == 0) {
    buf[0] = '0';
    buf[1] = 0;
    return;
  }
  signal_safe_format_int(buf, value);
}

void signal_safe_hex_text(char* buf, uint64_t value)
{
  buf[0] = '0';
  buf[1] = 'x';
  if (value == 0) {
    buf[2] = '0';
    buf[3] = 0;
    return;
  }
  signal_safe_format_hex_digits(buf, value);
}
