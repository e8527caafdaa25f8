/*
 * Tests vorn_log_quote. It keeps at most 200 bytes of the text and, when the text is longer, adds
 * "... (N bytes)" with the full length. Backslash and every byte outside printable ASCII 32 to 126
 * are written as \x with two lowercase hex digits. The form that takes a length quotes NUL bytes
 * and goes past them. A null text gives "(null)". The read_back helper decodes a quote so the last
 * test can check that every byte survives.
 */
#include "vorn_log_quote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exactly 200 bytes pass unchanged. At 201 the text is cut and the suffix reports 201.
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
  const std::string long_block(12345, 'b');
  // With an explicit length of 300 + 12045 = 12345 the block needs no terminating NUL, and the
  // suffix reports that given length.
  EXPECT_EQ(std::string(200, 'b') + "... (12345 bytes)", vorn_log_quote(long_block.data(), 300 + 12045).text());
}

std::string repeated(const std::string& piece, int times)
{
  std::string text;
  for (int i = 0; i < times; ++i)
    text += piece;
  return text;
}

// The bytes a terminal acts on, the line feed that would start a log line
// of the sender's, and the backslash that would make the quote ambiguous
// are written as \xHH; the limit counts the text's bytes, not the quote's.
TEST(log_quote, writes_the_backslash_and_bytes_outside_printable_ascii_as_hex)
{
  struct row {
    const char* what;
    std::string text;
    std::string quoted;
  };
  // The limit counts input bytes, not output. So 200 escaped bytes give 800 characters with no
  // suffix, and a line feed at byte 200 is kept as \x0a while one at byte 201 is cut. Each row is
  // checked through both the NUL-ended and the length-taking forms.
  const row rows[] = {
      {"printable ends", " ~", " ~"},
      {"backslash", "a\\b", "a\\x5cb"},
      {"written escape", "\\x41", "\\x5cx41"},
      {"clear screen", "\x1b[2J", "\\x1b[2J"},
      {"colour", "\x1b[31mred", "\\x1b[31mred"},
      {"bell, carriage return, tab", "\a\r\t", "\\x07\\x0d\\x09"},
      {"forged line", "x\n2024 forged", "x\\x0a2024 forged"},
      {"delete", "\x7f", "\\x7f"},
      {"control sequence introducer", "\x9b" "2J", "\\x9b2J"},
      {"Latin-1 and UTF-8", "caf\xe9 \xc3\xa9", "caf\\xe9 \\xc3\\xa9"},
      {"last byte", "\xff", "\\xff"},
      {"unit separator", "\x1f", "\\x1f"},
      {"200 escaped", repeated("\x1b", 200), repeated("\\x1b", 200)},
      {"201 escaped", repeated("\x1b", 201), repeated("\\x1b", 200) + "... (201 bytes)"},
      {"escaped byte is the last kept", std::string(199, 'x') + "\n" + "y",
       std::string(199, 'x') + "\\x0a... (201 bytes)"},
      {"escaped byte is the first cut", std::string(200, 'x') + "\n", std::string(200, 'x') + "... (201 bytes)"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(r.quoted, vorn_log_quote(r.text.c_str()).text()) << r.what;
    EXPECT_EQ(r.quoted, vorn_log_quote(r.text.data(), r.text.size()).text()) << r.what;
  }
}

TEST(log_quote, a_text_with_its_length_quotes_its_nul_bytes_and_goes_on)
{
  const std::string with_nul = std::string("ab\0cd", 5);
  EXPECT_STREQ("ab\\x00cd", vorn_log_quote(with_nul.data(), with_nul.size()).text());
  // Without a length the text ends at its NUL.
  EXPECT_STREQ("ab", vorn_log_quote(with_nul.c_str()).text());
}

// What the quote's reader does: \xHH is the byte HH, anything else itself.
std::string read_back(const std::string& quoted)
{
  // Decodes a backslash-x pair followed by two hex digits as one byte, so the quote can be
  // compared with the original bytes.
  std::string bytes;
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 3 < quoted.size() && quoted[i + 1] == 'x') {
      bytes += static_cast<char>(std::stoi(quoted.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      bytes += quoted[i];
    }
  }
  return bytes;
}

TEST(log_quote, every_byte_reads_back_from_a_quote_of_printable_ascii)
{
  // Each half holds 128 bytes, under the 200-byte limit, so no byte is cut. Together the two
  // halves cover all 256 byte values.
  for (int first : {0, 128}) {
    std::string text;
    for (int byte = first; byte < first + 128; ++byte)
      text += static_cast<char>(byte);
    const std::string quoted = vorn_log_quote(text.data(), text.size()).text();
    for (char c : quoted)
      EXPECT_TRUE(c >= 32 && c <= 126) << static_cast<int>(static_cast<unsigned char>(c));
    EXPECT_EQ(text, read_back(quoted)) << first;
  }
}

}  // namespace
