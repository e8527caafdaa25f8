/*
 * Checks the UTF-8 to ASCII transliteration: the replacement table and its lookup, the decoder,
 * and the conversions into a fixed-size buffer or a vorn_fixed_string. Example rows pin single
 * conversions, malformed input among them. The table tests pin its size, order and character set.
 * The last test walks every code point from 0x80 to 0x10FFFF against a committed copy of the
 * table, both by lookup and through ascii_of.
 */
#include "vorn_transliteration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Converts into a fresh, empty fixed string through the append path and returns its text.
std::string ascii_of(const std::string& utf8)
{
  vorn_fixed_string out;
  utf8_to_ascii_append(utf8.c_str(), &out);
  return out.text;
}

TEST(Transliteration, Examples)
{
  struct row {
    std::string utf8;
    std::string ascii;
  } rows[] = {
      {"caf\xc3\xa9", "cafe"},
      {"Stra\xc3\x9f" "e", "Strasse"},
      {"\xc3\x84rger", "Aerger"},
      {"\xe2\x82\xac", "EU"},
      {"\xe2\x80\x94", "-"},
      {"\xe2\x80\x9cq\xe2\x80\x9d", "\"q\""},
      {"\xc2\xbd", "1/2"},
      {"\xc4\xb2", "IJ"},
      {"\xe2\x80\xa6", "..."},
      {"\xe2\x84\xa2", "TM"},
      {"a\xc2\xa0" "b", "a b"},
      {"\xcd\x9a", "(inf)"},
      {"\xe4\xb8\xad", "."},             // a CJK character
      {"\xf0\x9f\x98\x80!", ".!"},       // a four-byte emoji
      {"\xce\xb1", "."},                 // Greek has no entry
      {"\xe9x", "\tx"},                  // lone lead: its payload bits, 9
      {"\xa9", ")"},                     // stray continuation: low 6 bits
      {"\x80tail", ""},                  // decodes to 0: the end
      {"a\xf8\xf9\xfa\xfb\xfc\xfd\xfe\xff", "a........"},
      {"\t\n\r", "\t\n\r"},
      {"a\x11" "b\x12\x13\x14\x15", "a-b\"\"''"},
      {"a\x07" "b\x7f" "c\x01", "abc"},
      {"\xe2\x82", ","},                 // cut short: the bits so far, 0x82
      {"\xc3", ""},                      // cut short: 3, a dropped control
  };
  for (const row& r : rows)
    EXPECT_EQ(r.ascii, ascii_of(r.utf8)) << r.utf8;
}

TEST(Transliteration, ControlMapOfEveryLowCode)
{
  // Only these eight codes below 32 give a character. Every other code below 32, and 127, must
  // give 0, which the conversion drops (the row "a\x07b\x7fc\x01" reads back "abc").
  std::map<uint32_t, char> kept = {{9, '\t'}, {10, '\n'}, {13, '\r'}, {17, '-'},
                                   {18, '"'}, {19, '"'},  {20, '\''}, {21, '\''}};
  for (uint32_t code = 0; code < 32; ++code)
    EXPECT_EQ(kept.count(code) ? kept[code] : 0, control_char_to_ascii(code)) << code;
  EXPECT_EQ(0, control_char_to_ascii(127));
}

TEST(Transliteration, TableHasTheListedShape)
{
  ASSERT_EQ(643, vorn_transliteration_table_size);
  std::map<size_t, int> by_length;
  // Starting at 127 makes the first EXPECT_GT also prove that no entry lies in plain ASCII. Each
  // later check proves strictly ascending order with no duplicate.
  uint32_t previous = 127;
  for (int i = 0; i < vorn_transliteration_table_size; ++i) {
    const vorn_transliteration_entry& e = vorn_transliteration_table[i];
    EXPECT_GT(e.code_point, previous) << "unsorted at " << i;
    previous = e.code_point;
    ++by_length[strlen(e.replacement)];
    for (const char* c = e.replacement; *c; ++c)
      EXPECT_TRUE(*c >= 32 && *c <= 126) << std::hex << e.code_point;
    // Both sides are pointers, so the lookup must hand out the table's own string.
    EXPECT_EQ(e.replacement, unicode_to_ascii(e.code_point));
  }
  // Counted by replacement length: 570 + 64 + 8 + 1 = 643, the size asserted above.
  EXPECT_EQ((std::map<size_t, int>{{1, 570}, {2, 64}, {3, 8}, {5, 1}}), by_length);
}

TEST(Transliteration, EntriesPerBlock)
{
  struct row {
    uint32_t first, last;
    int entries;
  } rows[] = {
      {0x80, 0x9F, 32},     {0xA0, 0xFF, 96},     {0x100, 0x17F, 128}, {0x180, 0x23F, 190},
      {0x2B0, 0x2F8, 63},   {0x300, 0x35F, 70},   {0x374, 0x384, 4},   {0x4D0, 0x4E7, 10},
      {0x2010, 0x205A, 47}, {0x20A4, 0x2122, 3},
  };
  for (const row& r : rows) {
    int n = 0;
    // Counts the code points with an entry in each inclusive range; for example, all 96 of 0xA0 to
    // 0xFF have one.
    for (uint32_t cp = r.first; cp <= r.last; ++cp)
      n += unicode_to_ascii(cp) != nullptr;
    EXPECT_EQ(r.entries, n) << std::hex << r.first;
  }
  // Code points the lookup must miss: 0x7F, gaps inside and between blocks, and the one right
  // after 0x20AC.
  for (uint32_t cp : {0x7Fu, 0x1AAu, 0x1C2u, 0x250u, 0x2AFu, 0x3B1u, 0x20ACu + 1})
    EXPECT_EQ(nullptr, unicode_to_ascii(cp)) << std::hex << cp;
}

TEST(Transliteration, DecodeReportsPositions)
{
  const char* text = "a\xc3\xa9\xe2\x82\xac";
  uint32_t code = 0;
  // Each call returns the pointer just past the sequence: 1 byte, then 2, then 3. At the
  // terminating NUL it returns nullptr.
  const char* p = utf8_decode_char(text, &code);
  EXPECT_EQ(text + 1, p);
  EXPECT_EQ('a', code);
  p = utf8_decode_char(p, &code);
  EXPECT_EQ(text + 3, p);
  EXPECT_EQ(0xE9u, code);
  p = utf8_decode_char(p, &code);
  EXPECT_EQ(text + 6, p);
  EXPECT_EQ(0x20ACu, code);
  EXPECT_EQ(nullptr, utf8_decode_char(p, &code));
}

TEST(Transliteration, BufferIsCutAndTerminated)
{
  struct row {
    std::string utf8;
    int size;
    std::string written;
  } rows[] = {
      {"hello", 4, "hel"}, {"\xc3\x86", 2, "A"}, {"\xc3\x86", 3, "AE"}, {"hello", 1, ""},
      {"ab\xc2\xbd", 5, "ab1/"}, {"", 8, ""},
  };
  for (const row& r : rows) {
    char buffer[16];
    // With 'Z' filling the buffer, std::string(buffer) stops only at a terminator the function
    // wrote itself.
    memset(buffer, 'Z', sizeof buffer);
    // The size counts the terminator, so size 4 keeps "hel". A replacement that does not fit is
    // cut: "AE" at size 2 keeps "A".
    int n = utf8_to_ascii_buffer(r.utf8.c_str(), buffer, r.size);
    EXPECT_EQ(static_cast<int>(r.written.size()), n) << r.utf8;
    EXPECT_EQ(r.written, std::string(buffer)) << r.utf8;
  }
  char untouched = 'Z';
  // Size 0 writes no byte at all, and a null buffer returns 0.
  EXPECT_EQ(0, utf8_to_ascii_buffer("abc", &untouched, 0));
  EXPECT_EQ('Z', untouched);
  EXPECT_EQ(0, utf8_to_ascii_buffer("abc", nullptr, 8));
}

TEST(Transliteration, AppendKeepsTheFixedStringLimits)
{
  vorn_fixed_string out;
  std::string fill(5997, 'x');
  out.append(fill.c_str());
  // 5997 + 2 = 5999: both plain characters fit and no overflow is reported.
  utf8_to_ascii_append("ab", &out);  // single characters stop at 5999
  EXPECT_EQ(5999, out.length);
  EXPECT_FALSE(out.overflowed());

  vorn_fixed_string full;
  full.append(std::string(5998, 'x').c_str());
  // 5998 plus the three-character "1/2" would pass the 5999 reached above, so the overflow flag is
  // set.
  utf8_to_ascii_append("\xc2\xbd", &full);  // a replacement text overflows
  EXPECT_TRUE(full.overflowed());
}

}  // namespace

namespace {

struct expected_entry {
  uint32_t code_point;
  const char* replacement;
};

const expected_entry expected_table[] = {
#include "transliteration_expected_table.inc"
};

// For example, 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
std::string utf8_of(uint32_t c)
{
  std::string out;
  if (c < 0x800) {
    out += char(0xc0 | (c >> 6));
  } else if (c < 0x10000) {
    out += char(0xe0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3f));
  } else {
    out += char(0xf0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3f));
    out += char(0x80 | ((c >> 6) & 0x3f));
  }
  out += char(0x80 | (c & 0x3f));
  return out;
}

// Every code point above ASCII, against the committed table: a changed,
// added or lost entry fails here by name.
TEST(Transliteration, EveryCodePointMatchesTheCommittedTable)
{
  // Keyed by code point, so a duplicate in the include file would shrink the map below 643.
  std::map<uint32_t, std::string> expected;
  for (const expected_entry& e : expected_table)
    expected[e.code_point] = e.replacement;
  ASSERT_EQ(643u, expected.size());
  for (uint32_t c = 0x80; c <= 0x10ffff; ++c) {
    const char* got = unicode_to_ascii(c);
    auto it = expected.find(c);
    if (it == expected.end()) {
      EXPECT_EQ(nullptr, got) << std::hex << "U+" << c << " has no entry, got \"" << got << "\"";
    } else {
      // ASSERT ends the test before a null result reaches the string comparisons below.
      ASSERT_NE(nullptr, got) << std::hex << "U+" << c;
      EXPECT_EQ(it->second, got) << std::hex << "U+" << c;
      // And through the text conversion the toolkit's strings take.
      EXPECT_EQ("<" + it->second + ">", ascii_of("<" + utf8_of(c) + ">")) << std::hex << "U+" << c;
    }
  }
}

}  // namespace
