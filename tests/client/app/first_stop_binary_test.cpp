// Starts the built client and sends it two quit signals back to back. The
// first one sent is the one the client says it quits on, once, and the one
// its status tells (128 + its number); the second changes neither. Sent to
// the running window, the second often comes before the first has been
// handled; sent before the start (held back and waiting), both are waiting
// together for certain when the client lets them through.
#include "child_process.h"
#include "temp_dir.h"
#include "text_occurrences.h"

#include <gtest/gtest.h>

#include <signal.h>

// After GoogleTest: the X headers this pulls in define macros (None, Bool)
// that clash with GoogleTest's own names.
#include "tavlin_program_window.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum stop_moment { WAITING_AT_START, TO_THE_RUNNING_WINDOW };

struct back_to_back_case {
  const char* name;
  int first;
  int second;
  stop_moment when;
};

const back_to_back_case back_to_back_cases[] = {
    {"INT then TERM waiting at the start", SIGINT, SIGTERM, WAITING_AT_START},
    {"HUP then INT waiting at the start", SIGHUP, SIGINT, WAITING_AT_START},
    {"INT then TERM to the running window", SIGINT, SIGTERM, TO_THE_RUNNING_WINDOW},
    {"HUP then INT to the running window", SIGHUP, SIGINT, TO_THE_RUNNING_WINDOW},
};

// Runs the client once as the case says; its exit status and standard
// output.
void run_back_to_back(const back_to_back_case& c, int* status, std::string* out)
{
  temp_dir dir;
  const std::string home = dir.file("home");
  fs::create_directory(home);
  child_process_options options = tavlin_program_options(home, dir.path());
  options.stdout_path = dir.file("stdout.txt");
  if (c.when == WAITING_AT_START)
    options.pending_signals = {c.first, c.second};
  child_process tavlin(options);
  ASSERT_TRUE(tavlin.started());
  if (c.when == TO_THE_RUNNING_WINDOW) {
    // The window is made after the client's handlers are in place.
    ASSERT_NE(0u, wait_for_main_window(tavlin.pid()));
    ASSERT_EQ(0, kill(tavlin.pid(), c.first));
    ASSERT_EQ(0, kill(tavlin.pid(), c.second));
  }
  ASSERT_TRUE(tavlin.wait(status));
  *out = read_file(dir.file("stdout.txt"));
}

TEST(ClientFirstStop, OfTwoQuitSignalsBackToBackTheFirstIsToldAndEndsTheClient)
{
  for (const back_to_back_case& c : back_to_back_cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    std::string out;
    run_back_to_back(c, &status, &out);
    EXPECT_EQ(128 + c.first, status);
    EXPECT_EQ(1, occurrences(out, "caught.")) << out;
    EXPECT_EQ(1, occurrences(out, "\nSignal " + std::to_string(c.first) + " caught.  Quitting.\n")) << out;
  }
}

}  // namespace
