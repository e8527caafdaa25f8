/*
 * Checks that vorn_parse_whole_int takes only an optional '-' and decimal digits fitting an int.
 * For any other text it returns false and leaves the output alone.
 */
#include "vorn_whole_number.h"

#include <gtest/gtest.h>

namespace {

// A settings file's number is a decimal int and nothing else.
TEST(WholeNumber, TextIsADecimalIntAndNothingElse)
{
  struct row {
    const char* text;
    bool taken;
    int value;
  } rows[] = {
      {"42", true, 42},
      {"-17", true, -17},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 99},
      {"-2147483649", false, 99},
      {"99999999999999999999", false, 99},
      {"-7x", false, 99},
      {"12abc", false, 99},
      {"+5", false, 99},
      {" 42", false, 99},
      {"42 ", false, 99},
      {"abc", false, 99},
      {"-", false, 99},
      {"", false, 99},
      {nullptr, false, 99},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text ? r.text : "(null)");
    // 99 is a sentinel: each refused row expects it unchanged.
    int value = 99;
    EXPECT_EQ(r.taken, vorn_parse_whole_int(r.text, &value));
    EXPECT_EQ(r.value, value);
  }
  // A null output is accepted when only the check is wanted.
  EXPECT_TRUE(vorn_parse_whole_int("5", nullptr));
}

}  // namespace
