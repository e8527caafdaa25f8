#pragma once
// Finding the web address under a clicked character of a line of text:
// addresses with a scheme, addresses starting "www." and bare host names
// ending in a 2-4 letter lower-case label; surrounding punctuation trimmed,
// brackets balanced, e-mail addresses refused. What is found is not made
// safe for any use: whoever opens it must. Pure functions; any thread.

#include "vorn_fixed_string.h"

bool is_url_char(char c);
// The text starts with "http://", "https://" or "ftp://" (case counts).
bool has_url_scheme(const char* text);
// 1 when text[position] lies inside an address: the address is appended to
// out and its first and last index stored (when the pointers are given).
int find_url_at_position(vorn_fixed_string* out, const char* text, int position, int* first, int* last);
