// Starts the built client with a quit signal (INT, TERM, HUP) that comes
// while it starts up, and with stops it was started ignoring. One that
// comes before the window is there quits the client as soon as it is, as
// Quit does: the line once, 128 + the signal's number, and the settings it
// read saved, not defaults over them. One it was started ignoring (`nohup`,
// a script's background job) stays ignored, and a TERM still quits it.
#include "child_process.h"
#include "temp_dir.h"
#include "text_occurrences.h"

#include <gtest/gtest.h>

#include <signal.h>

// After GoogleTest: the X headers this pulls in define macros (None, Bool)
// that clash with GoogleTest's own names.
#include "tavlin_program_window.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const int quit_signals[] = {SIGINT, SIGTERM, SIGHUP};

// A home whose settings file holds values that are not the defaults, and
// the client started with it, its standard output kept.
struct home_with_settings {
  home_with_settings()
  {
    fs::create_directories(home + "/.Yorvane");
    written = write_file(saved,
                         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                         "  <uuid>DFLT0123456789abcdef0123456789</uuid>\n"
                         "  <system_audio_enable>0</system_audio_enable>\n"
                         "</system_config_list>\n\n");
  }

  child_process_options options() const
  {
    child_process_options options = tavlin_program_options(home, dir.path());
    options.stdout_path = dir.file("stdout.txt");
    return options;
  }

  // The client quit as a quit signal makes it: it said so once, for that
  // signal alone, and saved what it had read.
  void expect_quit_on(child_process& tavlin, int signal_number) const
  {
    int status = -1;
    ASSERT_TRUE(tavlin.wait(&status));
    EXPECT_EQ(128 + signal_number, status);
    const std::string out = read_file(dir.file("stdout.txt"));
    EXPECT_EQ(1, occurrences(out, "caught.")) << out;
    EXPECT_EQ(1, occurrences(out, "\nSignal " + std::to_string(signal_number) + " caught.  Quitting.\n")) << out;
    const std::string kept = read_file(saved);
    // A save writes every setting; the file as written here has two.
    EXPECT_NE(std::string::npos, kept.find("<game_server>")) << kept;
    EXPECT_NE(std::string::npos, kept.find("<uuid>DFLT0123456789abcdef0123456789</uuid>")) << kept;
    EXPECT_NE(std::string::npos, kept.find("<system_audio_enable>0</system_audio_enable>")) << kept;
  }

  temp_dir dir;
  const std::string home = dir.file("home");
  const std::string saved = home + "/.Yorvane/yorvane.cfg";
  bool written = false;
};

// How the signal comes while the client starts up.
struct arrival {
  const char* when;
  void (*arrange)(child_process_options& options, int signal_number);
};

const arrival arrivals[] = {
    // Held back and already sent when the client starts: it is there for
    // certain before the client's first step.
    {"before the start",
     [](child_process_options& options, int signal_number) { options.pending_signals = {signal_number}; }},
    // Started with nothing held back, the client gets it from outside as
    // the framework's boot is under way (signal_during_boot.c): held from
    // main's first line, it waits whichever handler the boot puts on it.
    {"while the framework boots",
     [](child_process_options& options, int signal_number) {
       options.set_environment["LD_PRELOAD"] = TAVLIN_SIGNAL_DURING_BOOT;
       options.set_environment["TAVLIN_TEST_BOOT_SIGNAL"] = std::to_string(signal_number);
       // The sanitizer build's runtime would refuse to come after the library.
       options.set_environment["ASAN_OPTIONS"] = "detect_leaks=0:verify_asan_link_order=0";
     }},
};

TEST(ClientSignalAtStart, AQuitSignalWhileTheClientStartsQuitsOnceTheWindowIsThereAndKeepsTheSettingsRead)
{
  for (const arrival& a : arrivals) {
    for (const int signal_number : quit_signals) {
      SCOPED_TRACE(std::string(a.when) + ", signal " + std::to_string(signal_number));
      home_with_settings h;
      ASSERT_TRUE(h.written);
      child_process_options options = h.options();
      a.arrange(options, signal_number);
      child_process tavlin(options);
      ASSERT_TRUE(tavlin.started());
      h.expect_quit_on(tavlin, signal_number);
    }
  }
}

struct ignoring_start {
  const char* how;
  std::vector<int> ignored;
  // Sent before the start while held back as well: the system keeps an
  // ignored signal that is held, to be thrown away or taken once let through.
  std::vector<int> waiting;
};

const ignoring_start ignoring_starts[] = {
    {"under nohup", {SIGHUP}, {}},
    {"as a script's background job", {SIGINT, SIGQUIT}, {}},
    {"under nohup, with a HUP waiting from before the start", {SIGHUP}, {SIGHUP}},
};

// Whether the kernel has the process ignore the signal (its status file's
// SigIgn mask): one sent then is thrown away on the spot.
bool process_ignores(pid_t pid, int signal_number)
{
  const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
  const std::string field = "\nSigIgn:\t";
  const size_t at = status.find(field);
  if (at == std::string::npos)
    return false;
  const unsigned long long mask = std::strtoull(status.c_str() + at + field.size(), nullptr, 16);
  return (mask >> (signal_number - 1)) & 1;
}

// Once the window is there (every handler of the start put), the stops are
// still ignored, and sent then they are thrown away, as is one that waited
// from before the start: a TERM quits the client, with its own line alone.
TEST(ClientSignalIgnoredAtStart, AStopTheClientWasStartedIgnoringStaysIgnoredAndATermStillQuits)
{
  for (const ignoring_start& start : ignoring_starts) {
    SCOPED_TRACE(start.how);
    home_with_settings h;
    ASSERT_TRUE(h.written);
    child_process_options options = h.options();
    options.ignored_signals = start.ignored;
    options.pending_signals = start.waiting;
    child_process tavlin(options);
    ASSERT_TRUE(tavlin.started());
    ASSERT_NE(0u, wait_for_main_window(tavlin.pid()));
    for (const int ignored : start.ignored) {
      EXPECT_TRUE(process_ignores(tavlin.pid(), ignored)) << ignored;
      ASSERT_EQ(0, kill(tavlin.pid(), ignored));
    }
    ASSERT_EQ(0, kill(tavlin.pid(), SIGTERM));
    h.expect_quit_on(tavlin, SIGTERM);
  }
}

}  // namespace
