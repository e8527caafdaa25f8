// The "window_create" tag's data, line by line: what a complete tag gives,
// which line a short one lacks, and the bounds every field is held to.
#include "window_create_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One parse case: the tag's text, the expected error ending, and the fields expected afterwards,
// which are checked even when parsing fails.
struct create_case {
  const char* what;
  std::string data;
  const char* error;  // the message's end, or null for a complete tag
  std::string name;
  int columns, rows;
  std::string command;
  bool noscroll, nowrap, menuonly;
};

TEST(WindowCreateData, ParsesOrNamesTheMissingLine)
{
  // 150 characters, which the "long name" case expects cut to POPUP_NAME_SIZE - 1.
  const std::string long_name(150, 'n');
  // The error names the first line that is missing, and the fields read before it keep their
  // values: "no command" still gives 40 by 10. Option words are matched case-insensitively,
  // unknown words are ignored, and the last line needs no line feed. In the size line, words and
  // negatives give 0, values too large are capped at POPUP_MAX_CHARACTERS, and a lone number sets
  // only the columns.
  const create_case cases[] = {
      {"complete, no options line", "who\nWho is on\n40 10\n\n", nullptr, "who", 40, 10, "", false, false, false},
      {"options", "map\nMap\n20 5\nlook\nnowrap menuonly  noscroll\n", nullptr, "map", 20, 5, "look", true, true,
       true},
      {"options without a line feed", "map\nMap\n20 5\nlook\nNOWRAP other", nullptr, "map", 20, 5, "look", false,
       true, false},
      {"nothing", "", "no name.\n", "", 0, 0, "", false, false, false},
      {"name only", "who", "no name.\n", "", 0, 0, "", false, false, false},
      // A nameless window could be neither found nor listed in the menu.
      {"empty name", "\nWho\n40 10\nlook\n", "empty name.\n", "", 0, 0, "", false, false, false},
      {"empty name, nothing after", "\n", "empty name.\n", "", 0, 0, "", false, false, false},
      {"no title", "who\nWho", "no title.\n", "who", 0, 0, "", false, false, false},
      {"no size", "who\nWho\n40 10", "no size.\n", "who", 0, 0, "", false, false, false},
      {"no command", "who\nWho\n40 10\nlook", "no command.\n", "who", 40, 10, "", false, false, false},
      {"words for numbers", "w\nt\nwide tall\n\n", nullptr, "w", 0, 0, "", false, false, false},
      {"negative", "w\nt\n-5 -9\n\n", nullptr, "w", 0, 0, "", false, false, false},
      {"huge", "w\nt\n99999999999999999999 2147483648\n\n", nullptr, "w", POPUP_MAX_CHARACTERS,
       POPUP_MAX_CHARACTERS, "", false, false, false},
      {"one number", "w\nt\n12\n\n", nullptr, "w", 12, 0, "", false, false, false},
      {"long name", long_name + "\nt\n1 1\n\n", nullptr, std::string(POPUP_NAME_SIZE - 1, 'n'), 1, 1, "", false,
       false, false},
      {"long command", "w\nt\n1 1\n" + std::string(700, 'c') + "\n", nullptr, "w", 1, 1,
       std::string(POPUP_COMMAND_SIZE - 1, 'c'), false, false, false},
  };
  for (const create_case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh struct each time, so no case sees fields left over from the one before.
    window_create_data out;
    const char* error = parse_window_create(c.data.c_str(), &out);
    if (c.error) {
      ASSERT_NE(error, nullptr);
      // Every message is this fixed prefix followed by the case's ending.
      EXPECT_EQ(std::string(error), std::string("Error in vorn_popup_manager::create_window(), ") + c.error);
    } else {
      EXPECT_EQ(error, nullptr) << error;
    }
    // These checks also run on failure, so the partly filled struct is part of what is tested.
    EXPECT_EQ(std::string(out.name), c.name);
    EXPECT_EQ(out.columns, c.columns);
    EXPECT_EQ(out.rows, c.rows);
    EXPECT_EQ(std::string(out.command), c.command);
    EXPECT_EQ(out.noscroll, c.noscroll);
    EXPECT_EQ(out.nowrap, c.nowrap);
    EXPECT_EQ(out.menuonly, c.menuonly);
  }
  window_create_data out;
  // Null data must give an error message, not a null result.
  EXPECT_NE(parse_window_create(nullptr, &out), nullptr);
}

}  // namespace
