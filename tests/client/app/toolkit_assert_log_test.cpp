// The client's own handler of the toolkit's assertions: one debug-log line
// per place (file and line), and the toolkit goes on instead of opening its
// modal dialog. Test programs keep their own handler, which fails the test.
#include "toolkit_assert_log.h"

#include "debug_log_capture.h"
#include "text_occurrences.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <set>
#include <string>

namespace {


// Puts the client's handler in place for one test and the test program's
// back after it.
class client_assert_handler {
public:
  client_assert_handler() : previous_(install_toolkit_assert_log()) {}
  ~client_assert_handler() { wxSetAssertHandler(previous_); }

private:
  wxAssertHandler_t previous_;
};

}  // namespace

TEST(ToolkitAssertLog, EachPlaceIsLoggedOnce)
{
  debug_log_capture log;
  log_toolkit_assertion("menu_place.cpp", 120, "Insert", "!label.empty()", "an item without a label");
  log_toolkit_assertion("menu_place.cpp", 120, "Insert", "!label.empty()", "the same place again");
  log_toolkit_assertion("menu_place.cpp", 121, "Check", "item", "");
  log_toolkit_assertion("other_place.cpp", 120, "Show", "shown", "same line, other file");
  log_toolkit_assertion("menu_place.cpp", 121, "Check", "item", "");
  EXPECT_EQ(log.text(),
            "Toolkit assertion failed at menu_place.cpp:120 in Insert(): !label.empty(): an item without a "
            "label (logged once per place, carrying on).\n"
            "Toolkit assertion failed at menu_place.cpp:121 in Check(): item (logged once per place, carrying "
            "on).\n"
            "Toolkit assertion failed at other_place.cpp:120 in Show(): shown: same line, other file (logged "
            "once per place, carrying on).\n");
}

// Installed, the handler takes the toolkit's own assertions: a repeated one
// is logged once and each call returns to its caller.
TEST(ToolkitAssertLog, InstalledItLogsTheToolkitsAssertionsAndGoesOn)
{
  debug_log_capture log;
  int returned = 0;
  {
    client_assert_handler installed;
    for (int i = 0; i < 3; ++i) {
      wxFAIL_MSG("deliberate failure in a loop");
      ++returned;
    }
    // Checking a menu item that does not exist: a check inside the toolkit
    // itself, from its own source file.
    wxMenu menu;
    for (int i = 0; i < 2; ++i) {
      menu.Check(5000 + i, true);
      ++returned;
    }
  }
  EXPECT_EQ(returned, 5);
  const std::string text = log.text();
  EXPECT_EQ(occurrences(text, "deliberate failure in a loop"), 1) << text;
  EXPECT_EQ(occurrences(text, "toolkit_assert_log_test.cpp:"), 1) << text;
  EXPECT_EQ(occurrences(text, "menucmn.cpp:"), 1) << text;
  // No place twice.
  std::set<std::string> places;
  int lines = 0;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1, ++lines)
    places.insert(text.substr(at, text.find(" in ", at) - at));
  EXPECT_EQ(static_cast<int>(places.size()), lines) << text;
  EXPECT_GE(lines, 2);
}
