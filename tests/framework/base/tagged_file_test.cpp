/*
 * Exercises the tagged text-file code: extra_desc lists written by fput_extra_list as "#E", "#A",
 * "#S" and "#L" lines and read back by fget_extra_list, tag and tilde-value lists, the
 * single-value readers for lines, tags, long texts and number blocks, and numbered rows of ints
 * and bytes. text_file and written give each case a file in its own temporary directory. make_list
 * and describe turn record_text rows into extra_desc lists and back into one comparable string.
 * log_capture checks the warnings the readers log, and every list a test builds or reads is freed
 * with extra_desc_free_list.
 */
#include "vorn_extra_list_file.h"
#include "vorn_number_rows.h"
#include "vorn_tagged_file_readers.h"

#include "log_capture.h"
#include "quoted_server_text.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A file holding the given text, open for reading from its start.
class text_file {
public:
  explicit text_file(const std::string& contents)
  {
    write_file(dir.file("f.txt"), contents);
    file = fopen(dir.file("f.txt").c_str(), "r");
  }
  // The destructor body runs before the members are destroyed, so the file is closed before dir
  // removes its directory.
  ~text_file() { fclose(file); }
  // Returns everything not yet read, which the tests use to see exactly where a reader stopped.
  std::string rest()
  {
    std::string out;
    // c stays an int so that EOF is told apart from a real byte.
    for (int c; (c = fgetc(file)) != EOF;)
      out += static_cast<char>(c);
    return out;
  }

  temp_dir dir;
  FILE* file;
};

// Writes through a function and returns what was written.
template <typename F> std::string written(F write)
{
  temp_dir dir;
  FILE* file = fopen(dir.file("w.txt").c_str(), "w");
  write(file);
  // Closing first flushes the stream, so read_file sees all that was written.
  fclose(file);
  return read_file(dir.file("w.txt"));
}

// One record as the tests write it: v0 to v3 become value[0] to value[3], and a null a, s or l
// means that text is absent, which describe prints as "-", while "" prints as nothing after the
// "=".
struct record_text {
  int v0, v1, v2, v3;
  const char* a;
  const char* s;
  const char* l;
};

extra_desc* make_list(const std::vector<record_text>& records)
{
  extra_desc* list = nullptr;
  for (const record_text& r : records) {
    extra_desc* d = extra_desc_alloc();
    d->value[0] = r.v0;
    d->value[1] = r.v1;
    d->value[2] = r.v2;
    d->value[3] = r.v3;
    // Each text is duplicated, so the list owns its strings.
    d->a = r.a ? strdup(r.a) : nullptr;
    d->s = r.s ? strdup(r.s) : nullptr;
    d->l = r.l ? strdup(r.l) : nullptr;
    extra_desc_append(&list, d);
  }
  return list;
}

std::string describe(const extra_desc* list)
{
  std::string out;
  for (const extra_desc* d = list; d; d = d->next) {
    // One bracket per record, e.g. {1, 2, 3, 4, "a", "s", "l"} gives "[1 2 3 4 a=a s=s l=l]";
    // comparing these strings compares whole lists, order included.
    out += "[" + std::to_string(d->value[0]) + " " + std::to_string(d->value[1]) + " " +
           std::to_string(d->value[2]) + " " + std::to_string(d->value[3]);
    out += std::string(" a=") + (d->a ? d->a : "-") + " s=" + (d->s ? d->s : "-") + " l=" + (d->l ? d->l : "-");
    out += "]";
  }
  return out;
}

TEST(ExtraList, RecordsRoundTripInTheirOrder)
{
  extra_desc* list = make_list({
      {5, 0, 7, 0, "first text", nullptr, nullptr},
      {1, 2, 3, 4, "a", "s", "long\ntext over lines"},
      {0, 0, 0, 0, nullptr, nullptr, nullptr},
      {0, 0, 0, 0, nullptr, "only s", nullptr},
      {0, 0, 0, 0, nullptr, nullptr, "only l"},
      {0, 9, 0, 0, nullptr, nullptr, nullptr},
      {-3, 0, 0, 0, "", nullptr, ""},
  });
  std::string text = written([&](FILE* f) { fput_extra_list(f, list); });
  // The writer drops trailing zero numbers ("#E 5 0 7") but writes at least one ("#E 0"), omits
  // absent texts, and ends an L text with ";" so it may span lines.
  EXPECT_EQ(0u, text.find("#E 5 0 7\n#A first text\n#E 1 2 3 4\n#A a\n#S s\n#L long\ntext over lines;\n#E 0\n"));
  EXPECT_EQ("#end\n", text.substr(text.size() - 5));

  text_file in(text);
  extra_desc* back = nullptr;
  // The return is the count of records read, here all seven, the empty strings of the last coming
  // back as "" rather than absent.
  EXPECT_EQ(7, fget_extra_list(in.file, &back));
  EXPECT_EQ(describe(list), describe(back));
  extra_desc_free_list(&list);
  extra_desc_free_list(&back);
  // Freeing also sets the caller's pointer to null.
  EXPECT_EQ(nullptr, back);
}

// A record with no numbers whose first line comes later in the E, A, S, L
// order than the previous record's last line would be read back merged
// into it; the writer separates the two.
TEST(ExtraList, RecordsThatWouldMergeAreKeptApart)
{
  // In each pair the second record has no E line and its first tag follows the first record's last
  // tag: S after A, L after A, A after E, S after S.
  std::vector<std::vector<record_text>> cases = {
      {{0, 0, 0, 0, "x", nullptr, nullptr}, {0, 0, 0, 0, nullptr, "y", nullptr}},
      {{0, 0, 0, 0, "x", nullptr, nullptr}, {0, 0, 0, 0, nullptr, nullptr, "y"}},
      {{7, 0, 0, 0, nullptr, nullptr, nullptr}, {0, 0, 0, 0, "x", nullptr, nullptr}},
      {{0, 0, 0, 0, nullptr, "s", nullptr}, {0, 0, 0, 0, nullptr, "t", nullptr}},
  };
  for (const auto& records : cases) {
    extra_desc* list = make_list(records);
    std::string text = written([&](FILE* f) { fput_extra_list(f, list); });
    text_file in(text);
    extra_desc* back = nullptr;
    EXPECT_EQ(2, fget_extra_list(in.file, &back)) << text;
    EXPECT_EQ(describe(list), describe(back)) << text;
    extra_desc_free_list(&list);
    extra_desc_free_list(&back);
  }
}

TEST(ExtraList, ReaderStartsRecordsByTagOrder)
{
  struct row {
    const char* text;
    int count;
    const char* described;
  } rows[] = {
      {"#A x\n#A y\n#end\n", 2, "[0 0 0 0 a=x s=- l=-][0 0 0 0 a=y s=- l=-]"},
      {"#E 1\n#S s\n#L l;\n#end\n", 1, "[1 0 0 0 a=- s=s l=l]"},
      {"#L one;\n#S two\n#end\n", 2, "[0 0 0 0 a=- s=- l=one][0 0 0 0 a=- s=two l=-]"},
      {"#E 1 2\n#E 3\n", 2, "[1 2 0 0 a=- s=- l=-][3 0 0 0 a=- s=- l=-]"},
      {"#e 4 5 6 7 8\n#a lower\n#END\n#A after end\n", 1, "[4 5 6 7 a=lower s=- l=-]"},
      {"", 0, ""},
  };
  // The rows show that a tag repeated or earlier in the E, A, S, L order starts a new record, that
  // tags match in either case, that numbers past the fourth are ignored, that "#end" in any case
  // stops the read, and that end of file ends it too, an empty file giving 0.
  for (const row& r : rows) {
    text_file in(r.text);
    extra_desc* back = nullptr;
    EXPECT_EQ(r.count, fget_extra_list(in.file, &back)) << r.text;
    EXPECT_EQ(r.described, describe(back)) << r.text;
    extra_desc_free_list(&back);
  }
}

TEST(ExtraList, UnknownTagEndsTheReadKeepingEarlierRecords)
{
  // The file's tag is quoted in the line.
  for (const std::string& tag : {std::string("Q"), "Q" + numbered_text(5000)}) {
    SCOPED_TRACE(tag.size());
    log_capture log;
    text_file in("#E 1\n#A kept\n#" + tag + " what\n#A lost\n#end\n");
    // The list already holds a record; the result shows it is not kept, only what this read found.
    extra_desc* back = make_list({{9, 9, 9, 9, "old", nullptr, nullptr}});
    // The record before the unknown tag is kept and counted, and the "#A lost" after it is never
    // read.
    EXPECT_EQ(1, fget_extra_list(in.file, &back));
    EXPECT_EQ("[1 0 0 0 a=kept s=- l=-]", describe(back));
    // The log line quotes the whole tag as log_quoted renders it, even at 5001 characters.
    EXPECT_TRUE(log.contains("Error in fget_extra_list(), invalid tag '" + log_quoted(tag) + "' found.\n"));
    extra_desc_free_list(&back);
  }
}

TEST(ExtraList, CopyIsDeepAndOrdered)
{
  extra_desc* source = make_list({{1, 2, 3, 4, "a", "s", "l"}, {5, 0, 0, 0, nullptr, nullptr, nullptr}});
  extra_desc* copy = make_list({{7, 7, 7, 7, "replaced", nullptr, nullptr}});
  // The copy replaces the destination's earlier record rather than appending to it.
  extra_desc_copy_list(&copy, source);
  EXPECT_EQ(describe(source), describe(copy));
  // Different pointers for the same text show the strings were duplicated, not shared.
  EXPECT_NE(source->a, copy->a);
  extra_desc_free_list(&source);
  EXPECT_EQ("[1 2 3 4 a=a s=s l=l][5 0 0 0 a=- s=- l=-]", describe(copy));
  extra_desc_free_list(&copy);
  extra_desc_append(nullptr, nullptr);
}

TEST(TagValueList, TagsAndTildeValues)
{
  // A "#" line names the tag and the lines after it, up to a tilde ending a line, are its value;
  // "~R" and "~~" inside stay as written, and "#end" stops the read before "#ignored".
  text_file in("#name\nBob the ~Rred~~ one~\n#motto\nline one\nline two~\n#end\n#ignored\nx~\n");
  extra_desc* list = make_list({{1, 1, 1, 1, "old", nullptr, nullptr}});
  fget_tag_value_list(in.file, &list);
  // Each pair becomes a record with the tag in s and the value in l, and the record already in the
  // list is gone.
  EXPECT_EQ("[0 0 0 0 a=- s=name l=Bob the ~Rred~~ one][0 0 0 0 a=- s=motto l=line one\nline two]",
            describe(list));
  extra_desc_free_list(&list);
}

TEST(TaggedReaders, LinesAndLineEnds)
{
  text_file in("first\r\nsecond\nthird");
  char buf[100];
  std::vector<std::string> lines;
  std::vector<int> lengths;
  for (int length; (length = fget_line(in.file, buf, sizeof buf)) != 0;) {
    lines.push_back(buf);
    lengths.push_back(length);
  }
  // "\r" ends a line on its own, so the "\n" after it reads as an empty line; the last line needs
  // no line end, and each return is the stored length plus one.
  EXPECT_EQ((std::vector<std::string>{"first", "", "second", "third"}), lines);
  EXPECT_EQ((std::vector<int>{6, 1, 7, 6}), lengths);
}

TEST(TaggedReaders, LineOverflowIsLoggedOnlyWhenTextIsLost)
{
  struct row {
    const char* line;
    const char* stored;
    bool warned;
  } rows[] = {
      {"abcd\nnext", "abcd", false},  // exactly fills the buffer
      {"abcde\nnext", "abcd", true},
      {"abcdefghij\nnext", "abcd", true},
  };
  // With a five-byte buffer four characters fit; a longer line is cut to "abcd", its rest up to
  // and including the newline is skipped, and the warning is logged only when characters were
  // dropped.
  for (const row& r : rows) {
    log_capture log;
    text_file in(r.line);
    char buf[5];
    EXPECT_EQ(5, fget_line(in.file, buf, sizeof buf)) << r.line;
    EXPECT_STREQ(r.stored, buf);
    EXPECT_EQ(r.warned, log.contains("Warning in fget_line(), string overflow.  String was:\nabcd\n")) << r.line;
    EXPECT_EQ("next", in.rest());
  }
  // The kept text is the file's, quoted however large the buffer.
  const std::string long_line = numbered_text(5000);
  log_capture log;
  text_file in(long_line + "\nnext");
  std::vector<char> buf(4096);
  EXPECT_EQ(4096, fget_line(in.file, buf.data(), static_cast<int>(buf.size())));
  // The warning holds the 4095 characters that fit, quoted by log_quoted.
  EXPECT_EQ("Warning in fget_line(), string overflow.  String was:\n" + log_quoted(long_line.substr(0, 4095)) + "\n",
            log.text());
}

TEST(TaggedReaders, TagsAndHashLines)
{
  log_capture log;
  text_file in("junk #E 1 2\n#verylongtag x\n#\n");
  char tag[6];
  // fget_tag skips everything up to a "#", reads the tag to the next space, and returns its length
  // plus one.
  EXPECT_EQ(2, fget_tag(in.file, tag, sizeof tag));
  EXPECT_STREQ("E", tag);
  char line[100];
  // fget_hash_line skips " 1 2\n" to the next "#" and keeps the line after it, 13 characters.
  EXPECT_EQ(14, fget_hash_line(in.file, line, sizeof line));
  EXPECT_STREQ("verylongtag x", line);
  // A lone "#" is an empty tag, returning 1; end of file returns 0.
  EXPECT_EQ(1, fget_tag(in.file, tag, sizeof tag));
  EXPECT_EQ(0, fget_tag(in.file, tag, sizeof tag));

  text_file again("#verylongtag rest");
  // A tag too long for six bytes keeps five characters, logs a warning, and discards the rest of
  // the tag with the space after it.
  EXPECT_EQ(6, fget_tag(again.file, tag, sizeof tag));
  EXPECT_STREQ("veryl", tag);
  EXPECT_TRUE(log.contains("Warning in fget_tag(), string overflow.  String was:\nveryl\n"));
  EXPECT_EQ("rest", again.rest());

  text_file cut("#abcdefgh\nnext");
  char small[4];
  // Unlike fget_line and fget_tag, a cut hash line leaves its remaining characters unread.
  EXPECT_EQ(4, fget_hash_line(cut.file, small, sizeof small));
  EXPECT_STREQ("abc", small);
  EXPECT_EQ("defgh\nnext", cut.rest());
}

TEST(TaggedReaders, LongTextsUpToSemicolon)
{
  text_file in("one\ntwo;\nthree;X rest");
  char buf[100];
  // The text runs to the first ";" and may span lines; the ";" and the one character after it are
  // consumed, whether "\n" or "X".
  EXPECT_EQ(8, fget_long(in.file, buf, sizeof buf));
  EXPECT_STREQ("one\ntwo", buf);
  EXPECT_EQ(6, fget_long(in.file, buf, sizeof buf));
  EXPECT_STREQ("three", buf);
  EXPECT_EQ(" rest", in.rest());
  EXPECT_EQ(0, fget_long(in.file, buf, sizeof buf));

  log_capture log;
  text_file big("0123456789;\nafter");
  char small[5];
  // An overflowing text keeps four characters and logs them, and the rest up to the ";" and the
  // character after it is skipped.
  EXPECT_EQ(5, fget_long(big.file, small, sizeof small));
  EXPECT_STREQ("0123", small);
  EXPECT_TRUE(log.contains("Warning in fget_long(), string overflow.  String was:\n0123\n"));
  EXPECT_EQ("after", big.rest());
}

TEST(TaggedReaders, TildeStrings)
{
  struct row {
    const char* text;
    int size;
    const char* value;
    const char* rest;
  } rows[] = {
      {"a ~Rred~~ b~\nnext", 100, "a ~Rred~~ b", "next"},
      {"no end", 100, "no end", ""},
      {"tilde at end~", 100, "tilde at end", ""},
      {"abcdefgh~\n", 6, "abc", "defgh~\n"},
      {"ab~Xcd~\n", 6, "ab~X", "cd~\n"},
      {"anything", 3, "", "anything"},
  };
  // The value ends at a tilde before a line end or end of file, and that line end is consumed;
  // with size 6, "abcdefgh~" keeps only "abc" and "ab~X" keeps the "~X" pair whole, leaving the
  // rest unread, and size 3 reads nothing.
  for (const row& r : rows) {
    text_file in(r.text);
    char buf[100];
    EXPECT_EQ(static_cast<int>(strlen(r.value)) + 1, fget_tilde_string(in.file, buf, r.size)) << r.text;
    EXPECT_STREQ(r.value, buf) << r.text;
    EXPECT_EQ(r.rest, in.rest()) << r.text;
  }
}

TEST(TaggedReaders, SemicolonStrings)
{
  struct row {
    const char* text;
    int count;
    const char* value;
    const char* rest;
  } rows[] = {
      {" value;\nnext", 100, "value", "next"},
      {"xabc", 100, "abc", ""},
      {" abcdef;\n", 4, "abc", "ef;\n"},
  };
  // The first character is skipped whatever it is ("xabc" gives "abc"), the value stops at ";"
  // with the ";\n" consumed, and without a ";" it runs to end of file.
  for (const row& r : rows) {
    text_file in(r.text);
    char buf[100];
    EXPECT_EQ(static_cast<int>(strlen(r.value)) + 1, fget_semicolon_string(in.file, buf, r.count)) << r.text;
    EXPECT_STREQ(r.value, buf) << r.text;
    EXPECT_EQ(r.rest, in.rest()) << r.text;
  }
}

TEST(TaggedReaders, NumberBlocks)
{
  text_file in(" 1 -2 3\n4 5 6 7 8 9 10 11 12 13 14 15\nlast 1\n");
  int v[12];
  // Reads at most 12 numbers of one line; slots not read are set to 0 and the count is returned.
  EXPECT_EQ(3, fget_block(in.file, v));
  EXPECT_EQ((std::vector<int>{1, -2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), std::vector<int>(v, v + 12));
  EXPECT_EQ(12, fget_block(in.file, v));
  EXPECT_EQ(15, v[11]);
  // A line not starting with a number gives 0 and stays unread.
  EXPECT_EQ(0, fget_block(in.file, v));
  EXPECT_EQ("last 1\n", in.rest());

  log_capture log;
  text_file end(" 7");
  EXPECT_EQ(1, fget_block(end.file, v));
  EXPECT_EQ(7, v[0]);
  // End of file before a line end keeps the numbers read but logs an error.
  EXPECT_TRUE(log.contains("Error in fget_block(), EOF encountered.\n"));

  text_file doubles(" 1.5 -2.25\n");
  double d[12];
  EXPECT_EQ(2, fget_dblock(doubles.file, d));
  EXPECT_EQ(-2.25, d[1]);
  EXPECT_EQ(0.0, d[2]);
}

TEST(TaggedReaders, Prefixes)
{
  // The match is case-sensitive and a null on either side never matches.
  EXPECT_EQ(1, has_prefix("#E 1", "#E"));
  EXPECT_EQ(0, has_prefix("#e 1", "#E"));
  EXPECT_EQ(0, has_prefix(nullptr, "#"));
  EXPECT_EQ(0, has_prefix("x", nullptr));
  text_file in("version 3\nnext\n");
  EXPECT_EQ(1, fget_line_has_prefix(in.file, "version"));
  EXPECT_EQ(0, fget_line_has_prefix(in.file, nullptr));
  // Each fget_line_has_prefix call consumes one line, even with a null prefix.
  EXPECT_EQ("", in.rest());
}

TEST(NumberRows, WriteAndReadBack)
{
  std::vector<int> values(23);
  for (int i = 0; i < 23; ++i)
    values[i] = i * i - 50;
  // Values go ten to a line tagged "row" and its number, and a blank line ends the block: 23
  // values give row0 and row1 with ten each and row2 with 350, 391, 434 (20*20-50 = 350).
  std::string text = written([&](FILE* f) { fput_int_rows(f, "row", values.data(), 23); });
  EXPECT_EQ(0u, text.find("row0 -50 -49 -46 -41 -34 -25 -14 -1 14 31\nrow1 "));
  EXPECT_EQ("row2 350 391 434\n\n", text.substr(text.find("row2")));

  text_file in(text);
  std::vector<int> back(23, 0);
  char tag[20];
  int rows = 0;
  // Each row line: the tag "row<number>", then the values.
  for (;;) {
    int c;
    int length = 0;
    while ((c = fgetc(in.file)) != EOF && c != ' ' && c != '\n')
      tag[length++] = static_cast<char>(c);
    tag[length] = 0;
    // A tag shorter than "row" plus one digit, such as the empty one from the blank line, ends the
    // loop.
    if (length < 4)
      break;
    // Puts back the space the tag loop consumed, so fget_int_row sees the row as it stood in the
    // file.
    ungetc(' ', in.file);
    // tag + 3 passes only the digits; row n fills values[10n] to values[10n+9] and returns 1.
    rows += fget_int_row(in.file, tag + 3, back.data(), 23);
  }
  EXPECT_EQ(3, rows);
  EXPECT_EQ(values, back);
}

TEST(NumberRows, RowsOutsideTheArrayAreRefused)
{
  struct row {
    const char* row_text;
    int n;
    int result;
    int first_index;
  } rows[] = {
      {"2", 30, 1, 20},
      {"2", 25, 1, 20},
      {"5", 50, 0, -1},
      {"-1", 50, 0, -1},
      {"99999999999999", 50, 0, -1},
      {"429496730", 50, 0, -1},  // times 10 wraps a 32-bit int to 4
  };
  // Row 2 fills indices 20 to 29, or only 20 to 24 with 25 slots and still counts; a row starting
  // at or past n, a negative row or one too large is refused with 0 and nothing written, and every
  // case consumes the whole line.
  for (const row& r : rows) {
    text_file in(" 1 2 3 4 5 6 7 8 9 10\nnext");
    std::vector<int> values(r.n, -7);
    EXPECT_EQ(r.result, fget_int_row(in.file, r.row_text, values.data(), r.n)) << r.row_text;
    EXPECT_EQ("next", in.rest()) << r.row_text;
    for (int i = 0; i < r.n; ++i) {
      bool in_row = r.first_index >= 0 && i >= r.first_index && i < r.first_index + 10;
      EXPECT_EQ(in_row ? i - r.first_index + 1 : -7, values[i]) << r.row_text << " " << i;
    }
  }
}

TEST(NumberRows, BytesKeepTheirLowEightBits)
{
  std::vector<uint8_t> values = {0, 1, 127, 128, 255};
  std::string text = written([&](FILE* f) { fput_byte_rows(f, "b", values.data(), 5); });
  EXPECT_EQ("b0 0 1 127 128 255\n\n", text);
  text_file in(" 256 257 -1\n");
  uint8_t back[3] = {};
  // Read values keep only their low eight bits: 256 becomes 0, 257 becomes 1 and -1 becomes 255.
  EXPECT_EQ(1, fget_byte_row(in.file, "0", back, 3));
  EXPECT_EQ(0, back[0]);
  EXPECT_EQ(1, back[1]);
  EXPECT_EQ(255, back[2]);
}

}  // namespace
