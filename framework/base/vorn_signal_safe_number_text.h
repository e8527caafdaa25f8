#pragma once
// Decimal and hexadecimal text of numbers built without any library call, so
// that signal handlers may format numbers. Every buffer must hold 24 bytes.
// No shared state: any thread, and signal handlers, may call these.

#include <cstdint>

enum { VORN_NUMBER_TEXT_SIZE = 24 };

// Writes the decimal digits of value from buf[pos] on and returns the
// position after the last digit. Writes no NUL.
int signal_safe_format_uint(char* buf, int pos, unsigned value);
// '-' for a negative value, the digits of its magnitude and a NUL; returns
// the number of characters.
int signal_safe_format_int(char* buf, int value);
// From buf[2] on (the caller has put "0x" in front) the hexadecimal digits of
// value without leading zeros, lower case, then a NUL.
void signal_safe_format_hex_digits(char* buf, uint64_t value);
// "0" for zero, else signal_safe_format_int.
void signal_safe_int_text(char* buf, int value);
// "0x0" for zero, else "0x" and the digits.
void signal_safe_hex_text(char* buf, uint64_t value);
