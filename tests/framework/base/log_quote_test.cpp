#include "vorn_log_quote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(log_quote, keeps_200_bytes_and_says_how_long_the_text_was)
{
  struct row {
    std::string text;
    std::string quoted;
  };
  const std::string x199(199, 'x');
  const std::string x200(200, 'x');
  const row rows[] = {
      {"", ""},
      {"short", "short"},
      {x199, x199},
      {x200, x200},
      {x200 + "y", x200 + "... (201 bytes)"},
      {x200 + std::string(14799, 'z'), x200 + "... (14999 bytes)"},
  };
  for (const row& r : rows)
    EXPECT_EQ(r.quoted, vorn_log_quote(r.text.c_str()).text()) << r.text.size();
  EXPECT_STREQ("(null)", vorn_log_quote(nullptr).text());
  // With a length: bytes after a NUL count, and the cut needs no NUL.
  const std::string with_nul = std::string("ab\0cd", 5);
  EXPECT_STREQ("ab", vorn_log_quote(with_nul.data(), with_nul.size()).text());
  const std::string long_block(12345, 'b');
  EXPECT_EQ(std::string(200, 'b') + "... (12345 bytes)", vorn_log_quote(long_block.data(), 300 + 12045).text());
}

}  // namespace
