/*
 * Table-driven tests of option-word parsing and of small text helpers. One group matches a typed
 * word against an option name under flag bits, then removes options from an argument line into a
 * vorn_fixed_string. The other group covers wildcard matching, bounded copying, control-byte
 * detection and a keyword list that toggles. Each case checks the return value and the output
 * text, and log_capture records which calls write to the log and which stay quiet.
 */
#include "vorn_option_words.h"
#include "vorn_text_utils.h"

#include "log_capture.h"
#include "quoted_server_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(OptionWords, WordMatchesOption)
{
  // With flags 0, the word must carry the dash; one extra dash is accepted and case is ignored.
  // Flag 8 also lets a shorter word match the start of the option. Neither an empty word, a lone
  // dash, nor a word longer than the option ever matches.
  struct row {
    const char* word;
    const char* option;
    int flags;
    int expected;
  } rows[] = {
      {"--force", "-force", 0, 1}, {"-force", "-force", 0, 1}, {"-FORCE", "-force", 0, 1},
      {"-f", "-force", 0, 0},      {"-f", "-force", 8, 1},     {"-", "-force", 8, 0},
      {"-forcex", "-force", 8, 0}, {"for", "force", 8, 1},     {"for", "force", 0, 0},
      {"force", "-force", 0, 0},   {"", "-force", 8, 0},
  };
  for (const row& r : rows)
    EXPECT_EQ(r.expected, option_word_matches(r.word, r.option, r.flags)) << r.word << " " << r.option;
}

TEST(OptionWords, ExtractOption)
{
  // Flag 4 finds the option anywhere and rejoins the remaining words with single blanks. Flag 2
  // takes it only as the last word, and flag 1 only as the first, returning what follows. When
  // nothing is found, flag 4 leaves the input unchanged, while flags 1 and 3 leave the output
  // empty.
  struct row {
    const char* args;
    const char* option;
    int flags;
    int result;
    const char* out;
  } rows[] = {
      {"a -f b c", "-force", 12, 1, "a b c"},
      {"a -force b c", "-f", 12, 0, "a -force b c"},  // the option does not abbreviate the typed word
      {"a b force", "force", 2, 1, "a b"},
      {"a b   force", "force", 2, 1, "a b"},
      {"force", "force", 2, 1, ""},
      {"-force rest of it", "-force", 1, 1, "rest of it"},
      {"-force", "-force", 1, 1, ""},
      {"a -force", "-force", 1, 0, ""},
      {"a  b -force  c", "-force", 4, 1, "a b c"},
      {"a b c", "-force", 4, 0, "a b c"},
      {"a b c", "-force", 3, 0, ""},
  };
  for (const row& r : rows) {
    vorn_fixed_string out;
    EXPECT_EQ(r.result, extract_option(r.args, &out, r.option, r.flags)) << r.args;
    EXPECT_STREQ(r.out, out.text) << r.args;
    // The stored length must always agree with the text, including after truncation or emptying.
    EXPECT_EQ(static_cast<int>(strlen(out.text)), out.length) << r.args;
  }
}

TEST(OptionWords, StripAndForceOptions)
{
  vorn_fixed_string out;
  // Starts at 7 so the test shows the flag is written on every call, whether or not the option is
  // found.
  int found = 7;
  const char* args = "look -force now";
  EXPECT_STREQ("look now", strip_option(args, &out, "-force", &found));
  EXPECT_EQ(1, found);
  const char* plain = "look now";
  // When the option is absent, the caller's own pointer comes back rather than a copy.
  EXPECT_EQ(plain, strip_option(plain, &out, "-force", &found));
  EXPECT_EQ(0, found);
  // Removing the only word finds the option but returns null instead of an empty string.
  EXPECT_EQ(nullptr, strip_option("-force", &out, "-force", &found));
  EXPECT_EQ(1, found);
  EXPECT_EQ(nullptr, strip_option("", &out, "-force", &found));
  EXPECT_EQ(0, found);

  // The force option is accepted without a dash at the end of the line, and with two dashes in the
  // middle.
  EXPECT_STREQ("drop sword", extract_force_option("drop sword force", &out, &found));
  EXPECT_EQ(1, found);
  EXPECT_STREQ("drop sword", extract_force_option("drop --force sword", &out, &found));
  EXPECT_EQ(1, found);
  EXPECT_STREQ("drop sword", extract_force_option("drop sword", &out, &found));
  EXPECT_EQ(0, found);

  EXPECT_EQ(1, get_option_value("-name bob", &out, "-name", 1));
  EXPECT_STREQ("bob", out.text);
  // A null argument line returns 0 and still clears the output.
  EXPECT_EQ(0, get_option_value(nullptr, &out, "-name", 1));
  EXPECT_STREQ("", out.text);
}

TEST(OptionWords, DashOptionEq)
{
  // Unlike option_word_matches, case counts here, and a word without dashes matches only a
  // single-dash option. Text after the option's first word is ignored.
  struct row {
    const char* option;
    const char* word;
    int expected;
  } rows[] = {
      {"-debug", "-debug", 1}, {"-debug", "debug", 1},   {"-debug", "--debug", 0}, {"--debug", "--debugger", 1},
      {"--debug", "debug", 0}, {"-debug x", "-debug", 1}, {"-debug", "-Debug", 0}, {"debug", "debug", 0},
      {"-debug", "-deb", 0},
  };
  for (const row& r : rows)
    EXPECT_EQ(r.expected, dash_option_eq(r.option, r.word)) << r.option << " / " << r.word;
}

TEST(OptionWords, RemoveOptionWordsTakesEveryOccurrence)
{
  vorn_fixed_string out;
  // Every occurrence of each listed word is removed, not just the first, and the remaining words
  // are rejoined with single blanks.
  remove_option_words("-q go -v north -q -v", &out, "-q -v");
  EXPECT_STREQ("go north", out.text);
  vorn_fixed_string none;
  remove_option_words(nullptr, &none, "-q");
  // A null input is written out as the text "(null)".
  EXPECT_STREQ("(null)", none.text);
}

TEST(TextUtils, WildcardMatch)
{
  // A star matches any run of characters, including none. Matching is case-sensitive and anchored
  // at both ends, so "ab" does not match "abc" and "a*" does not match "xabc".
  struct row {
    const char* text;
    const char* pattern;
    int expected;
  } rows[] = {
      {"abcdef", "a*d*", 1}, {"abc", "a*c*d", 0}, {"", "*", 1},       {"ABC", "abc", 0},
      {"abc", "abc", 1},     {"abc", "ab", 0},    {"abcbc", "*bc", 1}, {"abcbd", "a*bc", 0},
      {"abc", "a**c", 1},    {"xabc", "a*", 0},   {"aXbXc", "a*b*c", 1}, {"ab", "a*b*c", 0},
  };
  for (const row& r : rows)
    EXPECT_EQ(r.expected, wildcard_match(r.text, r.pattern)) << r.text << " ~ " << r.pattern;
}

TEST(TextUtils, SafeStrcpy)
{
  // Prefilled so that a partial copy would show.
  char dest[8] = "zzzzzzz";
  log_capture log;
  EXPECT_EQ(1, safe_strcpy(dest, "hey", 8));
  EXPECT_STREQ("hey", dest);
  // A size of 5 keeps 4 characters plus the terminator, returns 0 and logs the overflow.
  EXPECT_EQ(0, safe_strcpy(dest, "hello", 5));
  EXPECT_STREQ("hell", dest);
  EXPECT_EQ(0, safe_strcpy(dest, nullptr, 8));
  EXPECT_STREQ("", dest);
  EXPECT_EQ(0, safe_strcpy(nullptr, "x", 8));
  EXPECT_EQ(0, safe_strcpy(dest, "x", 0));
  // The lines appear in call order. A null source, a null destination and a size of 0 each log
  // their own error.
  EXPECT_EQ("Error in safe_strcpy(), src overflow. String was: ->hello<-\n"
            "Error in safe_strcpy(), NULL src.\n"
            "Error in safe_strcpy(), NULL dest.\n"
            "Error in safe_strcpy(), dest too short.\n",
            log.text());
  // The source is often a server's text: quoted.
  const std::string long_source = numbered_text(5000);
  log_capture quoted;
  EXPECT_EQ(0, safe_strcpy(dest, long_source.c_str(), sizeof dest));
  EXPECT_EQ("Error in safe_strcpy(), src overflow. String was: ->" + log_quoted(long_source) + "<-\n", quoted.text());
}

TEST(TextUtils, CopyCutKeepsWhatFitsQuietlyAndTakesNullAsEmpty)
{
  // Truncates like safe_strcpy, but logs nothing.
  char dest[5] = "zzzz";
  log_capture log;
  copy_cut(dest, sizeof dest, "hey");
  EXPECT_STREQ("hey", dest);
  copy_cut(dest, sizeof dest, "hello");
  EXPECT_STREQ("hell", dest);
  copy_cut(dest, sizeof dest, nullptr);
  EXPECT_STREQ("", dest);
  EXPECT_EQ("", log.text());
}

// Control bytes are the ones below a blank and DEL; the blank, the tilde and
// bytes beyond ASCII (UTF-8 pieces) are text.
TEST(TextUtils, ControlBytesAreThoseBelowABlankAndDel)
{
  const struct {
    const char* text;
    bool control;
  } cases[] = {
      {"", false},         {"plain words", false}, {"\x20~", false},     {"caf\xc3\xa9 \x80\xff", false},
      {"a\x1f", true},    {"\x01", true},        {"line\n", true},     {"tab\there", true},
      {"del\x7f", true},  {"\x7e\x7f\x80", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.control, has_control_byte(c.text)) << c.text;
}

TEST(TextUtils, KeywordListToggles)
{
  // The list is passed by address and may be replaced or set to null, so it starts as a heap copy
  // rather than a string literal.
  char* list = strdup("elf orc dwarf orc");
  // Matching ignores case and removes every occurrence, here both copies of "orc".
  EXPECT_STREQ("Keyword removed.", add_remove_keyword_line("ORC", &list));
  EXPECT_STREQ("elf dwarf", list);
  // Only the first word is taken, and it is added at the front.
  EXPECT_STREQ("Keyword added.", add_remove_keyword_line("troll extra", &list));
  EXPECT_STREQ("troll elf dwarf", list);
  // The word "null" deletes the whole list and leaves the pointer null.
  EXPECT_STREQ("List deleted.", add_remove_keyword_line("null", &list));
  EXPECT_EQ(nullptr, list);
  EXPECT_STREQ("List is already empty.", add_remove_keyword_line("null", &list));
  EXPECT_STREQ("Keyword added.", add_remove_keyword_line("orc", &list));
  EXPECT_STREQ("orc", list);
  EXPECT_STREQ("Keyword removed.", add_remove_keyword_line("orc", &list));
  EXPECT_EQ(nullptr, list);
  log_capture log;
  EXPECT_EQ(nullptr, add_remove_keyword_line(nullptr, &list));
  // A null keyword returns null; a null list pointer also returns null and logs.
  EXPECT_EQ(nullptr, add_remove_keyword_line("x", nullptr));
  EXPECT_TRUE(log.contains("Error in add_remove_keyword_line(), null dest?"));
}

}  // namespace
