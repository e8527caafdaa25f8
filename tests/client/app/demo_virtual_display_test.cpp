// The demo on a display of its own that nobody sees (DEMO_DISPLAY=virtual),
// run as build.sh runs it, in a terminal of its own, with no display of its
// caller, the real test game server and the real client. A Ctrl-C, or a
// TERM or HUP to the demo's process group, ends the client as its Quit does
// (its quit line once, its settings saved) on a display still there, and
// the demo with 128 + the stop's number; then the display has gone too,
// leaving neither its socket nor anything in TMPDIR, and nothing of the
// demo runs on.
#include "process_table.h"
#include "temp_dir.h"
#include "terminal_session.h"
#include "text_occurrences.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

// After GoogleTest: the X headers this pulls in define macros (None, Bool)
// that clash with GoogleTest's own names.
#include "tavlin_program_window.h"

namespace {

struct demo_stop_case {
  const char* name;
  int signal_number;  // sent to the demo's process group
  bool typed;         // INT only: typed on its terminal, as Ctrl-C
  // The signal the client says it quits on: the one it took first, of the
  // stop itself and the TERM the demo sends it on taking the stop. A client
  // that keeps INT ignored, as a command started in the background of a
  // script has it, only ever takes the TERM.
  std::set<int> quit_signals;
};

const demo_stop_case demo_stop_cases[] = {
    {"CtrlC", SIGINT, true, {SIGINT, SIGTERM}},
    {"TermToGroup", SIGTERM, false, {SIGTERM}},
    {"HupToGroup", SIGHUP, false, {SIGHUP, SIGTERM}},
};

// A failure names the case.
void PrintTo(const demo_stop_case& c, std::ostream* out) { *out << c.name; }

// What the client noted as it started: its process, and the display and key
// file the demo gave it.
struct client_start {
  pid_t pid = 0;
  std::string display, keys;
};

client_start read_client_start(const std::string& path)
{
  client_start start;
  std::istringstream(read_file(path)) >> start.pid >> start.display >> start.keys;
  return start;
}

// Opens the display with the keys of that file (Xlib takes the file's name
// from the environment), or with none when `keys` is empty.
Display* open_display(const std::string& name, const std::string& keys)
{
  const char* before = std::getenv("XAUTHORITY");
  const std::string kept = before ? before : "";
  setenv("XAUTHORITY", keys.empty() ? "/dev/null" : keys.c_str(), 1);
  Display* display = XOpenDisplay(name.c_str());
  if (before)
    setenv("XAUTHORITY", kept.c_str(), 1);
  else
    unsetenv("XAUTHORITY");
  return display;
}

// The X server the demo's shell started, or 0.
pid_t display_server_of(pid_t shell)
{
  for (const auto& [pid, process] : processes_now()) {
    if (process.parent == shell && process.name == "Xvfb")
      return pid;
  }
  return 0;
}

// A file's inode and change time, which a file made later under the same
// name does not share; zeros when there is none.
std::pair<ino_t, long long> identity_of(const std::string& path)
{
  struct stat status;
  if (stat(path.c_str(), &status) != 0)
    return {0, 0};
  return {status.st_ino, status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec};
}

class DemoVirtualDisplay : public ::testing::TestWithParam<demo_stop_case> {};

TEST_P(DemoVirtualDisplay, AStopEndsTheClientAsItsQuitDoesThenItsDisplay)
{
  const demo_stop_case& c = GetParam();
  temp_dir tmpdir, home, notes;
  const std::string client = "printf '%s %s %s\\n' $$ \"$DISPLAY\" \"$XAUTHORITY\" >'" + notes.file("started") +
                             "'; exec \"$0\"";
  terminal_session demo({"/bin/bash", "-c",
                         "set -euo pipefail; cd \"$0\"; unset DISPLAY XAUTHORITY; "
                         "export TMPDIR=\"$1\" HOME=\"$2\" DEMO_DISPLAY=virtual ASAN_OPTIONS=detect_leaks=0; "
                         "source tools/demo_run.sh; demo_run \"$3\" /bin/sh -c \"$4\" \"$5\"",
                         TAVLIN_SOURCE_DIR, tmpdir.path(), home.path(), TAVLIN_BINARY_DIR, client, tavlin_binary});
  if (demo.pid() <= 0)
    GTEST_SKIP() << "no pseudo-terminal can be had here";
  client_start start;
  ASSERT_TRUE(wait_until([&] {
    start = read_client_start(notes.file("started"));
    return !start.keys.empty() || demo.ended(nullptr);
  })) << demo.output();
  ASSERT_FALSE(demo.ended(nullptr)) << demo.output();
  const pid_t server = display_server_of(demo.pid());
  ASSERT_NE(0, server);
  // The server leads a session of its own, which the session's clean-up
  // also ends should the test fail.
  demo.also_end(server);
  ASSERT_EQ(0u, start.display.find(':')) << start.display;
  const std::string socket = "/tmp/.X11-unix/X" + start.display.substr(1);
  const std::pair<ino_t, long long> socket_identity = identity_of(socket);
  EXPECT_NE(0u, socket_identity.first) << socket;

  // Only the holders of the demo's key get in; the client's window is there.
  Display* stranger = open_display(start.display, "");
  EXPECT_EQ(nullptr, stranger) << "the display let in a client without its key";
  if (stranger)
    XCloseDisplay(stranger);
  Display* display = open_display(start.display, start.keys);
  ASSERT_NE(nullptr, display);
  EXPECT_TRUE(wait_until([&] {
    demo.ended(nullptr);
    return find_child_window(display, start.pid, [](Window, const char* title) {
             return std::string(title).rfind("Yorvane", 0) == 0;
           }) != 0;
  })) << demo.output();
  XCloseDisplay(display);

  if (c.typed)
    demo.type("\x03");
  else
    EXPECT_EQ(0, kill(-demo.pid(), c.signal_number));
  int status = -1;
  EXPECT_TRUE(wait_until([&] { return demo.ended(&status); })) << demo.output();
  EXPECT_EQ(128 + c.signal_number, status) << demo.output();
  // The terminal ends each line with CR LF.
  std::string said = demo.all_output();
  said.erase(std::remove(said.begin(), said.end(), '\r'), said.end());
  EXPECT_EQ(1, occurrences(said, " caught.  Quitting.\n")) << said;
  int quit_lines = 0;
  for (const int signal_number : c.quit_signals)
    quit_lines += occurrences(said, "\nSignal " + std::to_string(signal_number) + " caught.  Quitting.\n");
  EXPECT_EQ(1, quit_lines) << said;
  EXPECT_TRUE(std::filesystem::exists(home.file(".Yorvane/yorvane.cfg")));

  for (const auto& [pid, name] : processes_of_session(demo.pid()))
    ADD_FAILURE() << name << " " << pid << " still runs";
  EXPECT_TRUE(process_gone(server)) << "the display's server still runs";
  for (const auto& entry : std::filesystem::directory_iterator(tmpdir.path()))
    ADD_FAILURE() << entry.path() << " is left";
  // Another display may have taken the number since, with a socket of its
  // own.
  EXPECT_NE(socket_identity, identity_of(socket)) << socket << " is left";
}

// A DEMO_DISPLAY the demo does not know is refused before anything starts:
// no client, no folder.
TEST(DemoDisplayChoice, AnotherValueIsRefusedBeforeAnythingStarts)
{
  temp_dir tmpdir, notes;
  terminal_session demo({"/bin/bash", "-c",
                         "set -euo pipefail; cd \"$0\"; export TMPDIR=\"$1\" DEMO_DISPLAY=:1; "
                         "source tools/demo_run.sh; demo_run \"$2\" /bin/sh -c \": >'$3'\"",
                         TAVLIN_SOURCE_DIR, tmpdir.path(), TAVLIN_BINARY_DIR, notes.file("started")});
  if (demo.pid() <= 0)
    GTEST_SKIP() << "no pseudo-terminal can be had here";
  int status = -1;
  EXPECT_TRUE(wait_until([&] { return demo.ended(&status); })) << demo.output();
  EXPECT_EQ(2, status);
  EXPECT_NE(std::string::npos, demo.all_output().find("not ':1'")) << demo.output();
  EXPECT_FALSE(std::filesystem::exists(notes.file("started")));
  for (const auto& entry : std::filesystem::directory_iterator(tmpdir.path()))
    ADD_FAILURE() << entry.path() << " is left";
}

INSTANTIATE_TEST_SUITE_P(Stops, DemoVirtualDisplay, ::testing::ValuesIn(demo_stop_cases),
                         [](const ::testing::TestParamInfo<demo_stop_case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
