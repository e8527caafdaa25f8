#pragma once
// Base64 text (RFC 4648 alphabet with '=' fill) into and out of fixed
// strings and byte buffers. No state; any thread.

#include "vorn_base64_alphabet.h"
#include "vorn_fixed_string.h"

#include <cstdint>

// The value of an alphabet character; any other character counts as 0.
int base64_char_value(char c);
// Appends the Base64 text of the bytes; 1 while the text keeps room (at most
// 5998 characters afterwards), 0 when it is full or data is NULL.
int base64_encode_append(vorn_fixed_string* out, const uint8_t* data, int length);
int base64_encode_string_append(vorn_fixed_string* out, const char* text);
// Decodes up to the end or the first '='; the number of bytes, or 0 when the
// text is NULL, empty or starts with '=', size is below 1, or the buffer
// fills while more text follows.
int base64_decode(uint8_t* buffer, int size, const char* text);
// Decodes up to the end or the first '=', appending each byte; 0 for NULL
// text or a full text.
int base64_decode_append(vorn_fixed_string* out, const char* text);
