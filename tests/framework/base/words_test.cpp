/*
 * Checks the command-word helpers: whole-word and abbreviation comparison, walking arguments,
 * number arguments, word-list searches and keyword matching past colour codes. Blanks, tabs and
 * line feeds end a word, but CR does not. Case folds only for A-Z. Null texts give 0 or nullptr.
 */
#include "vorn_words.h"

#include "log_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 399-character word still compares, but at 400 every comparison gives 0.
const std::string word399(399, 'w');
const std::string word400(400, 'w');

TEST(Words, ComparisonsAsOneTable)
{
  enum fn { SAME, ABBREV, ABBREV_MIN };
  struct row {
    fn f;
    std::string a, b;
    int minimum;
    int expected;
  } rows[] = {
      {SAME, "Map data", "map", 0, 1},
      {SAME, "map", "maps", 0, 0},
      {SAME, " map", "map", 0, 0},
      {SAME, " map", "\tx", 0, 1},  // two empty first words
      {SAME, "map\r", "map", 0, 0},
      {SAME, "map\nmore", "MAP\tother", 0, 1},
      {SAME, "\xc9t\xe9", "\xe9t\xe9", 0, 0},  // only A-Z fold
      {SAME, "[a]", "{A}", 0, 0},               // '[' is not a folded '{'
      {SAME, word399, word399, 0, 1},
      {SAME, word400, word400, 0, 0},
      {ABBREV, "con", "connect restart", 0, 3},
      {ABBREV, "CON", "connect", 0, 3},
      {ABBREV, "", "x", 0, 0},
      {ABBREV, " con", "connect", 0, 0},
      {ABBREV, "connectx", "connect restart", 0, 0},
      {ABBREV, "conn ect", "connect", 0, 4},
      {ABBREV, word399, word399 + "x", 0, 399},
      {ABBREV, word400, word400, 0, 0},
      {ABBREV_MIN, "qu", "quit", 3, 0},
      {ABBREV_MIN, "qui", "quit", 3, 3},
      {ABBREV_MIN, "ex", "exit", 2, 2},
      {ABBREV_MIN, "go", "go", 3, 2},
      {ABBREV_MIN, "go", "go on", 3, 2},
      {ABBREV_MIN, "quits", "quit", 3, 0},
      {ABBREV_MIN, "q", "quit", 0, 1},
      {ABBREV_MIN, "q", "quit", -4, 1},
  };
  for (const row& r : rows) {
    // is_abbrev gives the length of a's first word when it starts b's first word, for example 4
    // for "conn ect" against "connect". is_abbrev_min also needs that length to reach the minimum,
    // unless it is b's whole word ("go" gives 2 with minimum 3). A minimum of 0 or below sets no
    // floor.
    int got = r.f == SAME ? same_word(r.a.c_str(), r.b.c_str())
              : r.f == ABBREV ? is_abbrev(r.a.c_str(), r.b.c_str())
                              : is_abbrev_min(r.a.c_str(), r.b.c_str(), r.minimum);
    // Cut to 20 characters so the long-word rows give short messages.
    EXPECT_EQ(r.expected, got) << r.f << " '" << r.a.substr(0, 20) << "' '" << r.b.substr(0, 20) << "'";
  }
  EXPECT_EQ(0, same_word(nullptr, "x"));
  EXPECT_EQ(0, same_word("x", nullptr));
}

TEST(Words, WalkingArguments)
{
  const char* text = "  one two  three";
  // next_arg skips the first word and the blanks around it, returning nullptr when nothing
  // follows. next_arg_eol also gives up at a line feed.
  EXPECT_STREQ("two  three", next_arg(text));
  EXPECT_STREQ("three", next_arg(next_arg(text)));
  EXPECT_EQ(nullptr, next_arg("one"));
  EXPECT_EQ(nullptr, next_arg("one  "));
  EXPECT_EQ(nullptr, next_arg("   "));
  EXPECT_STREQ("two", next_arg("one\ttwo"));
  EXPECT_STREQ("two", next_arg("one\ntwo"));
  EXPECT_STREQ("three", next_arg_eol("one\ttwo three"));
  EXPECT_EQ(nullptr, next_arg_eol("one\ntwo"));
  EXPECT_EQ(nullptr, next_arg_eol("one \ntwo"));
  EXPECT_STREQ("c", last_arg("a b c"));
  const char* solo = "solo";
  // A single word comes back as the same pointer.
  EXPECT_EQ(solo, last_arg(solo));
}

TEST(Words, NullTextsAreLogged)
{
  log_capture log;
  EXPECT_EQ(nullptr, next_arg(nullptr));
  EXPECT_EQ(nullptr, next_arg_eol(nullptr));
  EXPECT_EQ(nullptr, last_arg(nullptr));
  EXPECT_EQ("Error in next_arg(), NULL pointer passed in.\n"
            "Error in next_arg_eol(), NULL pointer passed in.\n"
            "Error in last_arg(), NULL pointer passed in.\n",
            log.text());
}

TEST(Words, NumberArguments)
{
  struct row {
    const char* text;
    int result;
    int value;
  } rows[] = {
      {"-5x", 1, -5}, {"-x", 0, 77},  {" 5", 0, 77},  {"+", 1, 0}, {"+12", 1, 12},
      {"42 more", 1, 42}, {"", 0, 77}, {nullptr, 0, 77}, {"99999999999", 1, 2147483647},
  };
  for (const row& r : rows) {
    // 77 marks an untouched value. "+" alone counts as 0, and 11 digits clamp to 2147483647.
    int value = 77;
    EXPECT_EQ(r.result, is_number_arg(r.text, &value)) << (r.text ? r.text : "NULL");
    EXPECT_EQ(r.value, value) << (r.text ? r.text : "NULL");
  }
  EXPECT_EQ(1, is_number_arg("7", nullptr));
}

TEST(Words, Lists)
{
  const char* disconnected = "connect restart start login";
  struct row {
    const char* word;
    int minimum;
    int expected;
  } rows[] = {
      {"con", 3, 1}, {"res", 3, 1}, {"sta", 3, 1}, {"log", 3, 1}, {"co", 3, 0},
      {"LOGIN", 3, 1}, {"logins", 3, 0}, {"x", 3, 0}, {nullptr, 3, 0},
  };
  for (const row& r : rows)
    EXPECT_EQ(r.expected, is_abbrev_in_list(r.word, disconnected, r.minimum)) << (r.word ? r.word : "NULL");
  // Any word of the list may match, not only the first.
  EXPECT_EQ(1, is_abbrev_in_list("sco", "ssl sconnect", 3));

  // word_in_list needs the whole word, case aside. A blank text fails all_words_in_list, while a
  // null one passes all_words_abbrev_in_list.
  EXPECT_EQ(1, word_in_list("Start", disconnected));
  EXPECT_EQ(0, word_in_list("star", disconnected));
  EXPECT_EQ(0, word_in_list(nullptr, disconnected));
  EXPECT_EQ(1, is_word_in_list("login", disconnected));
  EXPECT_EQ(1, list_word_in(disconnected, "login"));
  EXPECT_EQ(1, all_words_in_list(disconnected, "login  start"));
  EXPECT_EQ(0, all_words_in_list(disconnected, "login nope"));
  EXPECT_EQ(0, all_words_in_list(disconnected, "  "));
  EXPECT_EQ(1, is_abbrev_of_any(disconnected, "rest"));
  EXPECT_EQ(0, is_abbrev_of_any(disconnected, "rst"));
  EXPECT_EQ(0, is_abbrev_of_any_safe(nullptr, "rest"));
  EXPECT_EQ(1, all_words_abbrev_in_list(disconnected, "co re"));
  EXPECT_EQ(0, all_words_abbrev_in_list(disconnected, "co xx"));
  EXPECT_EQ(1, all_words_abbrev_in_list(disconnected, nullptr));
  EXPECT_EQ(0, all_words_abbrev_in_list(nullptr, "co"));
}

TEST(Words, KeywordsSkipColourCodes)
{
  // The colour codes before "red", "goblin" and "huge" are passed over, so "Rred" never matches,
  // and the trailing "~x" still leaves an "x". Every keyword must match some word of the text.
  const char* text = "a ~Rred ~Ggoblin (~Bhuge) ~x";
  EXPECT_EQ(1, keyword_match_skip_colour(text, "gob red"));
  EXPECT_EQ(1, keyword_match_skip_colour(text, "huge"));
  EXPECT_EQ(1, keyword_match_skip_colour(text, "x"));
  EXPECT_EQ(0, keyword_match_skip_colour(text, "Rred"));
  EXPECT_EQ(0, keyword_match_skip_colour(text, "gob orc"));
  EXPECT_EQ(0, keyword_match_skip_colour(nullptr, "gob"));
  EXPECT_EQ(0, keyword_match_skip_colour(text, nullptr));
}

}  // namespace
