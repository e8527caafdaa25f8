#pragma once
// A real main window with default settings whose outside calls (framework,
// connection, exit) are recorded instead of made: for tests of what reaches
// the server from the input line, the command processor and the dialogs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"
#include "vorn_mw.h"

class mw_input_test : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Services a test wants in place of the recording ones, set before the
  // window is made (nothing by default).
  virtual void configure_services() {}

  // What the main display shows (the text it was given).
  std::string display_text() const;
  // Types the text into the input line and presses Enter.
  void type_and_enter(const char* text);

  temp_dir config_dir;
  vorn_mw* window = nullptr;
  bool connected = true;
  // Framework iterations and shutdowns asked for.
  int iterations = 0;
  int shutdowns = 0;
  std::vector<std::string> sent;
  std::vector<int> exit_statuses;
  // Browser launches, answered with browser_result (1: started).
  std::vector<std::string> browser_urls;
  int browser_result = 1;
};
