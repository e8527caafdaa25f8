/*
 * Checks the URL finder. Given a text and the index of a clicked character, it appends the address
 * around that character to a fixed string and reports the address's inclusive bounds. The rows
 * cover trailing punctuation, balanced parentheses, bare hosts and which endings they accept,
 * ports, and e-mail text that is refused. Further tests cover shell metacharacters, positions
 * outside the text, and the byte and scheme classes.
 */
#include "vorn_url_detect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct url_case {
  std::string text;
  std::string clicked;  // the text from the clicked character on
  std::string url;      // empty: nothing found
};

// Takes the first occurrence, so each row's clicked text must first appear where the click is
// meant.
int position_of(const url_case& c)
{
  size_t at = c.text.find(c.clicked);
  EXPECT_NE(std::string::npos, at) << c.clicked;
  return static_cast<int>(at);
}

TEST(UrlDetect, Examples)
{
  const url_case cases[] = {
      {"see http://example.com/a, then", "http", "http://example.com/a"},
      {"see http://example.com/a, then", "com/a", "http://example.com/a"},
      {"see http://example.com/a, then", "/a,", "http://example.com/a"},
      {"(www.example.org) is it", "www", "www.example.org"},
      {"(www.example.org) is it", "org)", "www.example.org"},
      {"go to https://w.org/wiki/Foo_(bar) now", "Foo", "https://w.org/wiki/Foo_(bar)"},
      {"go to https://w.org/wiki/Foo_(bar)) now", "bar", "https://w.org/wiki/Foo_(bar)"},
      {"at example.com today", "example", "example.com"},
      {"at example.c today", "example", ""},
      {"at example.coffee today", "example", ""},
      {"at example.COM today", "example", ""},
      {"at example.info today", "exa", "example.info"},
      {"at example.com:8080/path here", "8080", "example.com:8080/path"},
      {"at example.com:0/path here", "example", ""},
      {"mail bob@example.com now", "example", ""},
      {"mail @example.com now", "example", ""},
      {"mail bob@ex.com", "bob", ""},
      {"at example..com now", "example", ""},
      {"see http://example.com now", " now", ""},
      {"HTTP://EXAMPLE.COM", "EXAMPLE", ""},
      {"HTTP://example.com", "example", ""},  // no scheme: the host test fails on "HTTP:/"
      {"ftp://files.example.net/x.tar.gz.", "files", "ftp://files.example.net/x.tar.gz"},
      {"is it www.a.b?", "www", "www.a.b"},
      {"nodots http://localhost", "local", ""},
      {"x.y://a.com", "a.com", ""},
      {"text:http://a.com/b", "a.com", "http://a.com/b"},
      {"version 1.2.3", "1.2", ""},
      {"[see www.x.org]", "see", ""},
  };
  for (const url_case& c : cases) {
    // Pre-filled, so a find must append after "prefix:" and a miss must leave it untouched.
    vorn_fixed_string out("prefix:");
    int first = -1, last = -1;
    int position = position_of(c);
    int found = find_url_at_position(&out, c.text.c_str(), position, &first, &last);
    if (c.url.empty()) {
      EXPECT_EQ(0, found) << c.text << " @" << position << " -> " << out.text;
      EXPECT_STREQ("prefix:", out.text);
      continue;
    }
    ASSERT_EQ(1, found) << c.text << " @" << position;
    EXPECT_EQ("prefix:" + c.url, out.text) << c.text;
    // first and last are inclusive, so the length is last - first + 1.
    EXPECT_EQ(c.url, c.text.substr(first, last - first + 1));
  }
}

// The detector finds addresses whole, shell metacharacters included; the
// browser launch is what keeps them harmless.
TEST(UrlDetect, ShellMetacharactersStayInTheAddress)
{
  // Each address stops at the first byte is_url_char refuses, here a space, a double quote or a
  // backtick. '$', '(', ';', '&' and '|' stay in the address.
  const url_case cases[] = {
      {"x http://a.com/$(rm -rf ~) y", "http", "http://a.com/$(rm"},
      {"x http://a.com/$(id)\"; y", "http", "http://a.com/$(id)"},
      {"x http://a.com/a;b;c&d|e y", "a;b", "http://a.com/a;b;c&d|e"},
      {"x http://a.com/q=\"x\" y", "http", "http://a.com/q="},
      {"x http://a.com/`id` y", "http", "http://a.com/"},
  };
  for (const url_case& c : cases) {
    vorn_fixed_string out;
    // The bounds pointers may be null when only the text is wanted.
    ASSERT_EQ(1, find_url_at_position(&out, c.text.c_str(), position_of(c), nullptr, nullptr)) << c.text;
    EXPECT_STREQ(c.url.c_str(), out.text) << c.text;
  }
}

TEST(UrlDetect, PositionsOutsideTheText)
{
  vorn_fixed_string out;
  const char* text = "http://a.com";
  // The text is 12 bytes long. -1, 12 and 1000 lie outside it, and a null text finds nothing,
  // while 11, the last character, still finds the address.
  EXPECT_EQ(0, find_url_at_position(&out, text, -1, nullptr, nullptr));
  EXPECT_EQ(0, find_url_at_position(&out, text, 12, nullptr, nullptr));
  EXPECT_EQ(0, find_url_at_position(&out, text, 1000, nullptr, nullptr));
  EXPECT_EQ(0, find_url_at_position(&out, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(1, find_url_at_position(&out, text, 11, nullptr, nullptr));
}

TEST(UrlDetect, CharacterClasses)
{
  int count = 0;
  for (int c = 0; c < 256; ++c)
    count += is_url_char(static_cast<char>(c));
  // 87 of the 256 byte values count as address characters.
  EXPECT_EQ(87, count);
  for (char c : std::string(" !\"'*<>`\x7f\x80\xff"))
    EXPECT_FALSE(is_url_char(c)) << static_cast<int>(static_cast<unsigned char>(c));
  // Only lowercase schemes followed by "://" count.
  EXPECT_TRUE(has_url_scheme("https://x"));
  EXPECT_TRUE(has_url_scheme("ftp://"));
  EXPECT_FALSE(has_url_scheme("Http://x"));
  EXPECT_FALSE(has_url_scheme("http:/x"));
}

}  // namespace
