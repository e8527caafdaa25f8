// Starts the built client and sends it two quit signals back to back. The
// first one sent is the one the client says it quits on, once, and the one
// its status tells (128 + its number); the second changes neither. Sent to
// the running window, the second often comes before the first has been
// handled; sent before the start (held back and waiting), both are waiting
// together for certain when the client lets them through.
#include "child_process.h"
#include "start_folders.h"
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
  start_folders f;
  ASSERT_TRUE(f.ok());
  child_process_options options = tavlin_program_options(f.home, f.work);
  options.stdout_path = f.dir.file("stdout.txt");
  if (c.when == WAITING_AT_START)
    options.pending_signals = {c.first, c.second};
  child_process tavlin(options);
  ASSERT_TRUE(tavlin.started());
  if (c.when == TO_THE_RUNNING_WINDOW)
    *status = signal_main_window_and_wait(tavlin, {c.first, c.second});
  else
    ASSERT_TRUE(tavlin.wait(status));
  *out = read_file(f.dir.file("stdout.txt"));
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

// The threads of the running client, each with whether it holds INT, TERM
// and HUP back ("SigBlk" of its status, a hexadecimal mask whose bit n-1
// stands for signal n). A thread that lets them through would take one sent
// to the process on its own, while a first one still waits for the GUI
// thread: GLib starts pool threads from the GUI thread, with its mask.
std::vector<std::pair<std::string, bool>> threads_holding_quit_signals(pid_t pid)
{
  std::vector<std::pair<std::string, bool>> threads;
  for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    const std::string status = read_file(task.path().string() + "/status");
    std::string name = read_file(task.path().string() + "/comm");
    const size_t at = status.find("\nSigBlk:\t");
    if (at == std::string::npos)
      continue;
    const unsigned long long held = std::stoull(status.substr(at + 9, 16), nullptr, 16);
    const unsigned long long quit = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1)) | (1ull << (SIGHUP - 1));
    threads.emplace_back(task.path().filename().string() + " " + name, (held & quit) == quit);
  }
  return threads;
}

// Every thread the running client has holds the quit signals, GLib's too;
// they are taken off the queue by one of its own, in the order they come.
TEST(ClientFirstStop, EveryThreadOfTheRunningClientHoldsTheQuitSignals)
{
  start_folders f;
  ASSERT_TRUE(f.ok());
  child_process tavlin(tavlin_program_options(f.home, f.work));
  ASSERT_TRUE(tavlin.started());
  ASSERT_NE(0u, wait_for_main_window(tavlin.pid()));
  const std::vector<std::pair<std::string, bool>> threads = threads_holding_quit_signals(tavlin.pid());
  ASSERT_EQ(0, kill(tavlin.pid(), SIGTERM));
  int status = -1;
  ASSERT_TRUE(tavlin.wait(&status));
  EXPECT_EQ(128 + SIGTERM, status);
  EXPECT_LT(1u, threads.size());
  for (const auto& thread : threads)
    EXPECT_TRUE(thread.second) << thread.first;
}

}  // namespace
