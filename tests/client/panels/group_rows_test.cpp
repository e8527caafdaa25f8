// The "group" tag's lines, the height that shows them, and where each row
// goes.
#include "group_rows.h"

#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "vorn_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test starts at debug level 2, the level at which a bad value is logged; the level-1 test
// below expects silence.
class GroupRows : public ::testing::Test {
protected:
  debug_level_guard level{2};
  debug_log_capture log;
};

// The six values, kind and text are checked only when parsed is true. The logged field is compared
// against the debug text this one line adds.
struct line_case {
  const char* line;
  bool parsed;
  int values[6];
  int kind;
  const char* text;
  const char* logged;  // the debug line, or null for none
};

}  // namespace

TEST_F(GroupRows, LinesGiveMembersAndFlaggedRows)
{
  // The cases show these rules. The text follows the six numbers and runs to the line end, with
  // inner spaces kept and "\r\n" dropped. A dotted text becomes a dot row without its dots, and a
  // leading '-' makes a dash row. An overflowing value is held at 2147483647. A failure's offset
  // is the 0-based index of the value that failed. In the "1 2 3 4 5\n6" case the newline ends the
  // line before the sixth value, giving offset 5.
  const line_case cases[] = {
      {"50 100 20 40 10 10 Aldric", true, {50, 100, 20, 40, 10, 10}, GROUP_ROW_MEMBER, "Aldric", nullptr},
      {"50 100 20 40 10 10 Aldric the  Bold\nnext", true, {50, 100, 20, 40, 10, 10}, GROUP_ROW_MEMBER,
       "Aldric the  Bold", nullptr},
      {"1 2 3 4 5 6", true, {1, 2, 3, 4, 5, 6}, GROUP_ROW_MEMBER, "", nullptr},
      {"1 2 3 4 5 6\n7 8 9 10 11 12 Bob", true, {1, 2, 3, 4, 5, 6}, GROUP_ROW_MEMBER, "", nullptr},
      {"-1 +2 3 4 5 6 .a pet.", true, {-1, 2, 3, 4, 5, 6}, GROUP_ROW_DOT, "a pet", nullptr},
      {"1 2 3 4 5 6 -Followers-\r\n", true, {1, 2, 3, 4, 5, 6}, GROUP_ROW_DASH, "Followers", nullptr},
      {"1 2 3 4 5 6 -- ", true, {1, 2, 3, 4, 5, 6}, GROUP_ROW_DASH, "- ", nullptr},
      {"99999999999 2 3 4 5 6 Big", true, {2147483647, 2, 3, 4, 5, 6}, GROUP_ROW_MEMBER, "Big", nullptr},
      {"50 x 20 40 10 10 Aldric", false, {}, 0, "", "vorn_group_display::parse_update_line() - bad value at offset 1.\n"},
      {"1 2 3 4 5\n6 Bob", false, {}, 0, "", "vorn_group_display::parse_update_line() - bad value at offset 5.\n"},
      {"Aldric", false, {}, 0, "", "vorn_group_display::parse_update_line() - bad value at offset 0.\n"},
      {"", false, {}, 0, "", nullptr},
      {"\n1 2 3 4 5 6 Bob", false, {}, 0, "", nullptr},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.line);
    // The capture keeps growing across cases, so only the text after this snapshot belongs to the
    // current line.
    const std::string before = log.text();
    vorn_group_member row;
    EXPECT_EQ(parse_group_line(c.line, &row), c.parsed);
    const std::string logged = log.text().substr(before.size());
    EXPECT_EQ(logged, c.logged ? c.logged : "");
    // A failed parse sets no fields that the test relies on, so only parsed rows are checked.
    if (!c.parsed)
      continue;
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(row.values[i], c.values[i]) << i;
    EXPECT_EQ(row.kind, c.kind);
    EXPECT_STREQ(row.text.text, c.text);
  }
}

TEST_F(GroupRows, BadValuesAreQuietBelowDebugLevelTwo)
{
  // Set after the fixture's level 2, this shows that a bad value is still rejected but writes
  // nothing.
  vorn_debug_level = 1;
  vorn_group_member row;
  EXPECT_FALSE(parse_group_line("1 2 x", &row));
  EXPECT_EQ(log.text(), "");
}

TEST_F(GroupRows, LongTextsAreCut)
{
  vorn_group_member row;
  const std::string name(8000, 'a');
  // 8000 characters are cut to 5999, and the dotted form gives the same 5999 once its dots are
  // gone.
  ASSERT_TRUE(parse_group_line(("1 2 3 4 5 6 " + name).c_str(), &row));
  EXPECT_EQ(std::string(row.text.text), std::string(5999, 'a'));
  ASSERT_TRUE(parse_group_line(("1 2 3 4 5 6 ." + name + ".").c_str(), &row));
  EXPECT_EQ(std::string(row.text.text), std::string(5999, 'a'));
}

TEST_F(GroupRows, NextLineStepsOverTheLineFeed)
{
  const char* data = "a\nb\n";
  // The result points just past the first '\n'. After the last newline it is an empty string, and
  // with no newline it is null.
  EXPECT_STREQ(next_group_line(data), "b\n");
  EXPECT_STREQ(next_group_line(next_group_line(data)), "");
  EXPECT_EQ(next_group_line("last"), nullptr);
}

namespace {

std::vector<vorn_group_member> rows_of_kinds(const std::vector<int>& kinds)
{
  // The rows are default-made with only kind set, because heights and places are checked here by
  // kind alone.
  std::vector<vorn_group_member> rows(kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i)
    rows[i].kind = kinds[i];
  return rows;
}

}  // namespace

// Rows advance by their height plus 1, starting at 1. The first smaller row begins 3 lower, and
// its separator_y, 3 above its top, is given only when a member row precedes it. Two members end
// at 41, so the dash row has its separator at 44 and starts at 47. In these cases any smaller row
// adds 6 to the preferred height.
TEST_F(GroupRows, PreferredHeightAndRowPlaces)
{
  // With a label font 13 pixels high: member rows 20, smaller rows 11.
  const group_row_heights h{20, 11};
  struct height_case {
    const char* what;
    std::vector<int> kinds;
    int preferred;
    std::vector<group_row_place> places;
  };
  // These short names keep the kind lists in the cases readable.
  const int M = GROUP_ROW_MEMBER, D = GROUP_ROW_DOT, S = GROUP_ROW_DASH;
  const height_case cases[] = {
      {"no rows", {}, 1, {}},
      {"one member", {M}, 22, {{1, 20, -1}}},
      {"two members and a dash row", {M, M, S}, 1 + 2 * 21 + 12 + 6, {{1, 20, -1}, {22, 20, -1}, {47, 11, 44}}},
      {"dash row first: no separator", {S, M}, 1 + 21 + 12 + 6, {{4, 11, -1}, {16, 20, -1}}},
      {"only the first dash row is set apart", {M, S, S, D}, 1 + 21 + 3 * 12 + 6,
       {{1, 20, -1}, {26, 11, 23}, {38, 11, -1}, {50, 11, -1}}},
  };
  for (const height_case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<vorn_group_member> rows = rows_of_kinds(c.kinds);
    // The preferred height and the places come from the same rows, so the two must agree on the
    // same layout rules.
    EXPECT_EQ(group_preferred_height(rows, h), c.preferred);
    const std::vector<group_row_place> places = place_group_rows(rows, h);
    ASSERT_EQ(places.size(), c.places.size());
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].top, c.places[i].top) << i;
      EXPECT_EQ(places[i].height, c.places[i].height) << i;
      EXPECT_EQ(places[i].separator_y, c.places[i].separator_y) << i;
    }
  }
}

// In these cases the top stays put except when the first argument is 2. Then it moves by the
// difference of the third and fourth arguments, keeping the bottom still: 100 - (44 - 22) = 78,
// and 100 + 22 = 122.
TEST_F(GroupRows, FittingKeepsTheTopExceptInTheBottomLayout)
{
  EXPECT_EQ(group_fitted_top(1, 100, 22, 44), 100);
  EXPECT_EQ(group_fitted_top(0, 100, 22, 44), 100);
  EXPECT_EQ(group_fitted_top(2, 100, 22, 44), 78);
  EXPECT_EQ(group_fitted_top(2, 100, 44, 22), 122);
}
