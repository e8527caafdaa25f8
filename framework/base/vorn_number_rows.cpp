/*
 * Writes arrays as numbered rows of ten values and reads one row back, with one template per
 * direction shared by the int and byte forms.
 */
#include "vorn_number_rows.h"

#include "vorn_tagged_file_readers.h"

#include <cstdint>
#include <cstdlib>

namespace {

enum { VALUES_PER_ROW = 10 };

template <typename T> void put_rows(FILE* file, const char* prefix, const T* values, int n)
{
  // Rows number from 0: with n=25 the lines are rows 0 and 1 with ten values each, row 2 with
  // five, then the empty line.
  for (int64_t start = 0, row = 0; start < n; start += VALUES_PER_ROW, ++row) {
    fprintf(file, "%s%ld", prefix ? prefix : "", static_cast<long>(row));
    for (int64_t i = start; i < start + VALUES_PER_ROW && i < n; ++i)
      fprintf(file, " %d", static_cast<int>(values[i]));
    fprintf(file, "\n");
  }
  fprintf(file, "\n");
}

// The first element of the row, in 64 bits so that no row number wraps
// into the array; -1 when the row lies outside it.
int64_t row_start(const char* row_text, int n)
{
  if (!row_text)
    return -1;
  long row = strtol(row_text, nullptr, 10);
  // Rejecting row >= n first keeps the product below 10 times INT_MAX, so it fits in 64 bits.
  if (row < 0 || row >= n)
    return -1;
  int64_t start = static_cast<int64_t>(row) * VALUES_PER_ROW;
  return start < n ? start : -1;
}

template <typename T> int get_row(FILE* file, const char* row_text, T* values, int n)
{
  int numbers[12];
  fget_block(file, numbers);
  // The line is read before the row is checked, so a refused row still consumes it.
  int64_t start = row_start(row_text, n);
  if (start < 0 || !values)
    return 0;
  for (int k = 0; k < VALUES_PER_ROW && start + k < n; ++k)
    values[start + k] = static_cast<T>(numbers[k]);
  return 1;
}

}  // namespace

void fput_int_rows(FILE* file, const char* prefix, const int* values, int n) { put_rows(file, prefix, values, n); }

void fput_byte_rows(FILE* file, const char* prefix, const uint8_t* values, int n)
{
  put_rows(file, prefix, values, n);
}

int fget_int_row(FILE* file, const char* row_text, int* values, int n)
{
  return get_row(file, row_text, values, n);
}

int fget_byte_row(FILE* file, const char* row_text, uint8_t* values, int n)
{
  return get_row(file, row_text, values, n);
}
