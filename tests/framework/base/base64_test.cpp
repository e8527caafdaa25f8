/*
 * Checks base64 encoding into a vorn_fixed_string and decoding into a sized byte buffer or onto a
 * string, using known texts, fill characters, a missing fill, a full text and bad input.
 */
#include "vorn_base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string encoded(const std::string& bytes)
{
  vorn_fixed_string out;
  // The size is passed, so NUL bytes are encoded too.
  base64_encode_append(&out, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  return out.text;
}

TEST(Base64, EncodeWithFill)
{
  struct row {
    std::string bytes;
    const char* text;
  } rows[] = {
      {"Man", "TWFu"},  {"M", "TQ=="},    {"Ma", "TWE="},        {"", ""},
      {"any carnal pleasure.", "YW55IGNhcm5hbCBwbGVhc3VyZS4="},
      {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const row& r : rows)
    EXPECT_EQ(r.text, encoded(r.bytes));
  vorn_fixed_string out;
  EXPECT_EQ(0, base64_encode_append(&out, nullptr, 3));
  EXPECT_EQ(1, base64_encode_string_append(&out, "Man"));
  EXPECT_STREQ("TWFu", out.text);
}

TEST(Base64, EncodeReportsAFullText)
{
  vorn_fixed_string out;
  std::string fill(5990, 'x');
  out.append(fill.c_str());
  // Each group becomes four characters: 5990 + 4 = 5994, then 5998. A third group would reach
  // 6002, so the text stops at 5999 and the call reports 0.
  EXPECT_EQ(1, base64_encode_string_append(&out, "Ma"));  // 5994
  EXPECT_EQ(1, base64_encode_string_append(&out, "Ma"));  // 5998: still room
  EXPECT_EQ(0, base64_encode_string_append(&out, "Man"));  // cut at 5999
  EXPECT_EQ(5999, out.length);
}

TEST(Base64, AlphabetRoundTrip)
{
  for (int v = 0; v < 64; ++v)
    EXPECT_EQ(v, base64_char_value(base64_value_char(v)));
  // Value 64 stands for the fill character, and a character outside the alphabet reads as 0.
  EXPECT_EQ('=', base64_value_char(64));
  EXPECT_EQ(0, base64_char_value('*'));
}

TEST(Base64, Decode)
{
  struct row {
    const char* text;
    int size;
    int result;
    std::string bytes;
  } rows[] = {
      {"TWFu", 10, 3, "Man"},
      {"TWFu", 3, 3, "Man"},
      {"TWFu", 2, 0, ""},
      {"TQ==", 10, 1, "M"},
      {"TQ==", 1, 1, "M"},
      {"TWE=", 2, 2, "Ma"},
      {"TWE", 2, 2, "Ma"},  // a final group without fill
      {"TQ", 1, 1, "M"},
      {"TWFuTWFu", 3, 0, ""},
      {"T*Fu", 3, 3, std::string("\x4c\x01\x6e", 3)},  // '*' counts as 0
      {"", 4, 0, ""},
      {"=TWFu", 4, 0, ""},
      {"TWFu", 0, 0, ""},
      {nullptr, 4, 0, ""},
  };
  // A result of 0 means nothing was decoded: too small a buffer, a leading fill, or an empty or
  // null text. Only positive results have bytes to compare.
  for (const row& r : rows) {
    uint8_t buffer[16] = {};
    int n = base64_decode(buffer, r.size, r.text);
    EXPECT_EQ(r.result, n) << (r.text ? r.text : "NULL") << " into " << r.size;
    if (n > 0) {
      EXPECT_EQ(r.bytes, std::string(reinterpret_cast<char*>(buffer), n)) << r.text;
    }
  }
}

TEST(Base64, DecodeAppend)
{
  vorn_fixed_string out("x");
  EXPECT_EQ(1, base64_decode_append(&out, "TWFu"));
  EXPECT_STREQ("xMan", out.text);
  EXPECT_EQ(0, base64_decode_append(&out, nullptr));
  // Decoding stops at the first fill, so only "M" is appended.
  EXPECT_EQ(1, base64_decode_append(&out, "TQ==TWFu"));
  EXPECT_STREQ("xManM", out.text);
}

}  // namespace
