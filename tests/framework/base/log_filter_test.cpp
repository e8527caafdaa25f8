/*
 * Tests which log_string calls reach the debug log. The outcome depends on the category mask,
 * vorn_debug_level and the log hook switch. A level guard and a log capture wrap each test. The
 * fixture resets the switches before and after each test, so a test that disables the hook or sets
 * a mask cannot change the next one.
 */
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class log_switches : public ::testing::Test {
protected:
  void SetUp() override { restore_switches(); }
  void TearDown() override { restore_switches(); }
  // Puts back the hook and a zero mask. It runs in both SetUp and TearDown so a failing test still
  // leaves them reset.
  static void restore_switches()
  {
    enable_log_hook();
    set_log_category_mask(0);
  }
  debug_level_guard level{1};
  debug_log_capture log;
};

// With mask 0, a verbose message needs level 3 and an error needs level 1, while category 0 never
// prints. A mask can also stop a category that the level alone would let through.
TEST_F(log_switches, CategoryMaskAndLevelDecideWhatPrints)
{
  struct row {
    int mask;
    int level;
    int category;
    bool prints;
  } rows[] = {
      {0, 2, VORN_LOG_VERBOSE, false},
      {0, 3, VORN_LOG_VERBOSE, true},
      {0, 9, VORN_LOG_VERBOSE, true},
      {0, 1, VORN_LOG_ERROR, true},
      {0, 0, VORN_LOG_ERROR, false},
      {0, -4, VORN_LOG_CRITICAL, false},
      {2, 1, VORN_LOG_ERROR, false},
      {2, 3, VORN_LOG_ERROR, false},
      {2, 1, VORN_LOG_ERROR | VORN_LOG_CRITICAL, true},  // prints as category 1
      {2, 0, VORN_LOG_ERROR | VORN_LOG_CRITICAL, false},
      {256, 3, VORN_LOG_VERBOSE | VORN_LOG_NOTICE, true},  // what is left needs level 1
      {0, 2, VORN_LOG_VERBOSE | VORN_LOG_NOTICE, false},   // 256 still set: needs level 3
      {0, 1, 0, false},
  };
  // Each message is numbered so a row checks only its own line, not text left in the capture by
  // earlier rows.
  int n = 0;
  for (const row& r : rows) {
    set_log_category_mask(r.mask);
    vorn_debug_level = r.level;
    std::string text = "message " + std::to_string(n++);
    log_string(text.c_str(), r.category, VORN_FAC_GENERAL);
    bool printed = log.text().find(text + "\n") != std::string::npos;
    EXPECT_EQ(r.prints, printed) << "mask " << r.mask << " level " << r.level << " category "
                                 << r.category;
  }
}

TEST_F(log_switches, DisabledLogPrintsNothingAtAnyLevel)
{
  // While the hook is disabled, even a critical message stays silent at levels 0 to 5. Enabling it
  // again restores printing at once.
  disable_log_hook();
  for (int level = 0; level <= 5; ++level) {
    vorn_debug_level = level;
    log_string("hidden", VORN_LOG_CRITICAL, VORN_FAC_GENERAL);
  }
  enable_log_hook();
  vorn_debug_level = 1;
  log_string("shown", VORN_LOG_CRITICAL, VORN_FAC_GENERAL);
  EXPECT_EQ("shown\n", log.text());
}

// A line feed is added even when the text already ends in one, giving an empty line. A null text
// prints as "(null)".
TEST_F(log_switches, EachMessageIsTheTextAndOneLineFeed)
{
  log_string("line\n", VORN_LOG_ERROR, VORN_FAC_NETWORK);
  log_string(nullptr, VORN_LOG_ERROR, VORN_FAC_NETWORK);
  EXPECT_EQ("line\n\n(null)\n", log.text());
}

}  // namespace
