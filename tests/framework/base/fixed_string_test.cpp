/*
 * Tests how the fixed-capacity string behaves at its limit. Lengths up to 5999 hold text, and a
 * length of 6000 marks overflow, after which the text stays at 5999 bytes and later appends change
 * nothing. Single-character appends stop at 5999 without overflowing, and a null append writes
 * "(null)".
 */
#include "vorn_fixed_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A single append, used here only for lengths up to 5999, so the start state never has overflow.
vorn_fixed_string filled_to(int length)
{
  vorn_fixed_string s;
  std::string text(length, 'a');
  s.append(text.c_str());
  return s;
}

TEST(FixedString, AppendLimitsAroundTheEnd)
{
  struct row {
    int start;
    const char* appended;
    int length_after;
  } rows[] = {
      {5990, "123456789", 5999},
      {5998, "x", 5999},
      {5999, "x", 6000},
      {5998, "xy", 6000},
      {0, nullptr, 6},
  };
  for (const row& r : rows) {
    vorn_fixed_string s = filled_to(r.start);
    s.append(r.appended);
    EXPECT_EQ(r.length_after, s.length) << "start " << r.start;
    // A length of 6000 still keeps what fits. For example, 5998 plus "xy" keeps the x and gives
    // text of 5999 bytes.
    EXPECT_EQ(static_cast<size_t>(r.length_after == 6000 ? 5999 : r.length_after), std::string(s.text).size());
  }
}

TEST(FixedString, OverflowIsSticky)
{
  vorn_fixed_string s = filled_to(5999);
  s.append("x");
  ASSERT_EQ(6000, s.length);
  std::string before = s.text;
  s.append("more");
  s.append_char('z');
  EXPECT_EQ(6000, s.length);
  EXPECT_EQ(before, s.text);
}

// Unlike append, append_char at 5999 drops the character but leaves the length at 5999, not 6000.
TEST(FixedString, OneCharacterAppendStopsAt5999WithoutOverflow)
{
  vorn_fixed_string s = filled_to(5998);
  s.append_char('b');
  EXPECT_EQ(5999, s.length);
  s.append_char('c');
  EXPECT_EQ(5999, s.length);
  EXPECT_EQ('b', s.text[5998]);
}

TEST(FixedString, NullAppendsPlaceholder)
{
  vorn_fixed_string s;
  s.append(nullptr);
  EXPECT_STREQ("(null)", s.text);
}

}  // namespace
