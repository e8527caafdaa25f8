// Breaking F-key labels into two lines, with a measure where every
// character is one column wide.
#include "fkey_label_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// As the bitmap's measure: nothing for an empty text, otherwise what fits
// but at least one character.
label_fit columns(int n)
{
  return [n](const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    return length == 0 ? 0 : std::min(length, std::max(n, 1));
  };
}

}  // namespace

TEST(FkeyLabelWrap, LinesForEachShapeOfLabel)
{
  struct wrap_case {
    const char* label;
    int columns;
    const char* line1;
    const char* line2;
  };
  const std::string a150(150, 'a'), b150(150, 'b');
  const std::string long_label = a150 + " " + b150;
  const std::string b98(98, 'b');
  const std::vector<wrap_case> cases = {
      {"", 10, "", ""},
      {"kill", 10, "kill", ""},
      {"kill goblin", 11, "kill goblin", ""},
      // Breaks after the last whole word that fits.
      {"kill goblin", 10, "kill", "goblin"},
      {"cast magic missile", 12, "cast magic", "missile"},
      {"kill   the orc", 9, "kill", "the orc"},
      // The place right after what fits counts: a word that ends exactly at
      // the edge stays on line 1.
      {"abcdefghij klm", 10, "abcdefghij", "klm"},
      // A first word too wide by itself is cut; line 2 starts at the second
      // word, or stays empty without one.
      {"goblinslayer the bold", 10, "goblinslay", "the bold"},
      {"goblinslayerking", 10, "goblinslay", ""},
      // Leading blanks: the first word is the first one after them, and the
      // scan never goes back past the label's start.
      {"   goblinking", 5, "   go", ""},
      {"  abcd efgh", 5, "  abc", "efgh"},
      {"  ab cdefgh", 6, "  ab", "cdefgh"},
      {"            ", 5, "     ", ""},
      // Line 2 cut short: a blank in one of its last three places ends it,
      // the leftmost such place first.
      {"attack the big orc now", 10, "attack the", "big orc"},
      {"attack the abcdefg h jk", 10, "attack the", "abcdefg"},
      {"attack the bigorcsnowing", 10, "attack the", "bigorcsnow"},
      // Line 2 that fits whole is not shortened.
      {"attack the a b", 10, "attack the", "a b"},
      // Line 2 holds at most 98 characters.
      {long_label.c_str(), 200, a150.c_str(), b98.c_str()},
      // Tabs and line feeds show as spaces, and a tab breaks like a space.
      {"kill\tgoblin", 20, "kill goblin", ""},
      {"kill\tgoblin", 8, "kill", "goblin"},
      {"go\tnorth now", 9, "go north", "now"},
  };
  for (const wrap_case& c : cases) {
    const fkey_label_lines lines = wrap_fkey_label(c.label, columns(c.columns));
    EXPECT_EQ(lines.line1, c.line1) << "'" << c.label << "' in " << c.columns;
    EXPECT_EQ(lines.line2, c.line2) << "'" << c.label << "' in " << c.columns;
  }
  const fkey_label_lines none = wrap_fkey_label(nullptr, columns(10));
  EXPECT_EQ(none.line1, "");
  EXPECT_EQ(none.line2, "");
}
