#pragma once
// Arrays of numbers in the tagged text files: rows of up to ten values, each
// line the prefix, the row number and the values, one empty line after the
// last row. Any thread, on a file it owns.

#include <cstdint>
#include <cstdio>

void fput_int_rows(FILE* file, const char* prefix, const int* values, int n);
void fput_byte_rows(FILE* file, const char* prefix, const uint8_t* values, int n);
// Reads the rest of a row line whose row number is the text row_text; 1 when
// the row lies inside the n elements (its values stored), else 0. The line
// is consumed either way.
int fget_int_row(FILE* file, const char* row_text, int* values, int n);
int fget_byte_row(FILE* file, const char* row_text, uint8_t* values, int n);
