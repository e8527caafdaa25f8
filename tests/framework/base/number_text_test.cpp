/*
 * Tests the signal-safe number formatters. Each buffer is first filled with 'z' so that a missing
 * terminator or a stray byte shows in the comparison. Signed decimals cover the full int range,
 * with INT_MIN written as -2147483647 - 1. Hex output has a 0x prefix and no leading zeros.
 */
#include "vorn_signal_safe_number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

TEST(NumberText, DecimalTextOfSignedNumbers)
{
  struct row {
    int value;
    const char* text;
  } rows[] = {{0, "0"}, {-1, "-1"}, {7, "7"}, {10, "10"}, {-2147483647 - 1, "-2147483648"},
              {INT_MAX, "2147483647"}};
  for (const row& r : rows) {
    char buf[VORN_NUMBER_TEXT_SIZE];
    memset(buf, 'z', sizeof buf);
    signal_safe_int_text(buf, r.value);
    EXPECT_STREQ(r.text, buf);
  }
}

TEST(NumberText, HexTextWithoutLeadingZeros)
{
  struct row {
    uint64_t value;
    const char* text;
  } rows[] = {{0, "0x0"},
              {0xff, "0xff"},
              {0x10, "0x10"},
              {0xffffffffffffffffull, "0xffffffffffffffff"},
              {0x8000000000000000ull, "0x8000000000000000"},
              {0xabcdef, "0xabcdef"}};
  for (const row& r : rows) {
    char buf[VORN_NUMBER_TEXT_SIZE];
    memset(buf, 'z', sizeof buf);
    signal_safe_hex_text(buf, r.value);
    EXPECT_STREQ(r.text, buf);
  }
}

TEST(NumberText, UnsignedDigitsGoFromThePositionWithoutNul)
{
  char buf[VORN_NUMBER_TEXT_SIZE];
  memset(buf, 'z', sizeof buf);
  // Writes the ten digits from index 3, returns the end index 13 and leaves buf[13] as 'z', so no
  // NUL is written. signal_safe_format_int then returns 2 and leaves the buffer reading exactly
  // "-5", so it ends its own text.
  int end = signal_safe_format_uint(buf, 3, 4294967295u);
  EXPECT_EQ(13, end);
  EXPECT_EQ("zzz4294967295z", std::string(buf, 14));
  EXPECT_EQ(2, signal_safe_format_int(buf, -5));
  EXPECT_STREQ("-5", buf);
}

}  // namespace
