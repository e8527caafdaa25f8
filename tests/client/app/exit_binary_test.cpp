// Runs the built client and closes its main window as a window manager's
// close box would: the client counts down, saves its configuration and ends
// with status 0. An interrupt, a TERM or a closed terminal ends it the same
// way, with a line that says so and 128 + the signal's number; Ctrl-\ still
// asks for the stack dump. (The signals that come while it starts up:
// startup_signal_binary_test.cpp.)
#include "child_process.h"
#include "temp_dir.h"
#include "text_occurrences.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <signal.h>

// After GoogleTest: the X headers this pulls in define macros (None, Bool)
// that clash with GoogleTest's own names.
#include "tavlin_program_window.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ClientExit, CloseBoxWhileLoggedOutCountsDownSavesAndEndsWithStatusZero)
{
  temp_dir dir;
  const std::string home = dir.file("home");
  fs::create_directory(home);
  child_process tavlin(tavlin_program_options(home, dir.path()));
  ASSERT_TRUE(tavlin.started());

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(nullptr, display);
  Window window = 0;
  EXPECT_TRUE(wait_until([&] { return (window = find_main_window(display, tavlin.pid())) != 0; }));
  ASSERT_NE(0u, window);
  EXPECT_FALSE(fs::exists(home + "/.Yorvane/yorvane.cfg"));
  ask_to_close(display, window);
  XCloseDisplay(display);

  int status = -1;
  ASSERT_TRUE(tavlin.wait(&status));
  EXPECT_EQ(0, status);
  const std::string saved = read_file(home + "/.Yorvane/yorvane.cfg");
  EXPECT_NE(std::string::npos, saved.find("<uuid>DFLT")) << saved;
}

struct signal_case {
  const char* name;
  int signal_number;
  int status;
  const char* line;    // what standard output must hold
  bool saves_settings;  // the quit's configuration save ran
};

const signal_case signal_cases[] = {
    {"Interrupt", SIGINT, 130, "\nSignal 2 caught.  Quitting.\n", true},
    {"Term", SIGTERM, 143, "\nSignal 15 caught.  Quitting.\n", true},
    {"HangUp", SIGHUP, 129, "\nSignal 1 caught.  Quitting.\n", true},
    {"QuitKeyDumps", SIGQUIT, 6, "\nSignal 3 caught.  Exiting.\n", false},
};

class ClientSignal : public ::testing::TestWithParam<signal_case> {};

TEST_P(ClientSignal, EndsTheClientAsTheTableSays)
{
  const signal_case& c = GetParam();
  temp_dir dir;
  const std::string home = dir.file("home");
  fs::create_directory(home);
  child_process_options options = tavlin_program_options(home, dir.path());
  options.stdout_path = dir.file("stdout.txt");
  child_process tavlin(options);
  ASSERT_TRUE(tavlin.started());
  EXPECT_EQ(c.status, signal_main_window_and_wait(tavlin, {c.signal_number}));
  const std::string out = read_file(dir.file("stdout.txt"));
  EXPECT_NE(std::string::npos, out.find(c.line)) << out;
  // The stack dump ends with the section line.
  EXPECT_EQ(!c.saves_settings, out.find("\nSection: ") != std::string::npos) << out;
  EXPECT_EQ(c.saves_settings, fs::exists(home + "/.Yorvane/yorvane.cfg"));
}

// The save of a quit on a signal fails for a character whose own file
// cannot be written (a record of the older layout nested in "yorvane.cfg",
// with a file where "char_configs" should be): the window is gone, so
// standard error names the file and why, and the record stays where it was.
TEST(ClientExit, SaveFailingOnAQuitSignalIsToldOnStandardError)
{
  temp_dir dir;
  const std::string home = dir.file("home");
  const std::string settings = home + "/.Yorvane";
  fs::create_directories(settings);
  ASSERT_TRUE(write_file(settings + "/yorvane.cfg",
                         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                         "<curr_config>Tester</curr_config>\n<single_config>\n<name>Tester</name>\n"
                         "<input_height>77</input_height>\n</single_config>\n</system_config_list>\n"));
  ASSERT_TRUE(write_file(settings + "/char_configs", "not a directory"));
  child_process_options options = tavlin_program_options(home, dir.path());
  options.stderr_path = dir.file("stderr.txt");
  child_process tavlin(options);
  ASSERT_TRUE(tavlin.started());
  EXPECT_EQ(143, signal_main_window_and_wait(tavlin, {SIGTERM}));
  const std::string said = read_file(dir.file("stderr.txt"));
  EXPECT_NE(std::string::npos, said.find("Your settings could not be saved to '" + settings +
                                         "/char_configs/Tester.cfg': '" + settings +
                                         "/char_configs' is not a directory.\n"))
      << said;
  EXPECT_NE(std::string::npos, read_file(settings + "/yorvane.cfg").find("<input_height>77</input_height>"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ClientSignal, ::testing::ValuesIn(signal_cases),
                         [](const ::testing::TestParamInfo<signal_case>& info) { return std::string(info.param.name); });

// A stop is often sent again and again until the program has gone, as the
// demo's clean-up does: the client says once that it quits.
TEST(ClientSignalRepeated, ATermSentAgainUntilTheClientHasGoneIsReportedOnce)
{
  temp_dir dir;
  const std::string home = dir.file("home");
  fs::create_directory(home);
  child_process_options options = tavlin_program_options(home, dir.path());
  options.stdout_path = dir.file("stdout.txt");
  child_process tavlin(options);
  ASSERT_TRUE(tavlin.started());
  ASSERT_NE(0u, wait_for_main_window(tavlin.pid()));

  int status = -1;
  bool ended = false;
  for (int sent = 0; sent < 600 && !ended; ++sent) {
    kill(tavlin.pid(), SIGTERM);
    ended = tavlin.wait(&status, std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(128 + SIGTERM, status);
  const std::string out = read_file(dir.file("stdout.txt"));
  EXPECT_EQ(1, occurrences(out, "caught.")) << out;
  EXPECT_EQ(1, occurrences(out, "\nSignal 15 caught.  Quitting.\n")) << out;
}

}  // namespace
