// The demo of `./build.sh run` (tools/demo_run.sh), run as build.sh runs it,
// in a terminal of its own, with the real test game server and a stand-in
// for the client that notes where it was pointed and waits for a line on
// its terminal. However the demo ends (its terminal closed, a Ctrl-C or
// Ctrl-\ typed, HUP or TERM to its process group, TERM to its shell alone,
// stops again and again, or the client ending by itself), the server and
// the client have ended by the time its shell has, the shell ends with 128 +
// the stop's number (the client's own status when it ended first), and
// nothing the demo made is left in its TMPDIR: neither its own folder nor
// the server's certificates with the private key.
#include "temp_dir.h"
#include "terminal_session.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

enum class demo_end {
  terminal_closed,
  ctrl_c,
  ctrl_backslash,
  hup_to_group,
  term_to_group,
  term_to_shell,
  stops_until_ended,
  client_ends
};

struct demo_end_case {
  const char* name;
  demo_end end;
  std::set<int> statuses;  // the demo's: of stops that come together, the one the shell takes first
};

const demo_end_case demo_end_cases[] = {
    {"the terminal closed", demo_end::terminal_closed, {128 + SIGHUP}},
    {"Ctrl-C", demo_end::ctrl_c, {128 + SIGINT}},
    {"Ctrl-\\", demo_end::ctrl_backslash, {128 + SIGQUIT}},
    {"HUP to the process group", demo_end::hup_to_group, {128 + SIGHUP}},
    {"TERM to the process group", demo_end::term_to_group, {128 + SIGTERM}},
    {"TERM to the shell alone", demo_end::term_to_shell, {128 + SIGTERM}},
    // Ctrl-C pressed again and again, with the hang-ups and the TERMs that
    // come with a closed terminal or a shutdown: some reach the shell while
    // it is on its way out.
    {"stops again and again", demo_end::stops_until_ended, {128 + SIGINT, 128 + SIGTERM, 128 + SIGHUP}},
    {"the client ends with status 3", demo_end::client_ends, {3}},
};

// The stops sent in turn, a Ctrl-C's first: INT to the terminal's
// foreground process group, as its Ctrl-C sends.
struct stop_sent {
  int signal_number;
  bool to_group;
};

const stop_sent stops_in_turn[] = {{SIGINT, true}, {SIGTERM, false}, {SIGHUP, true}};

void end_demo(terminal_session& demo, demo_end end)
{
  switch (end) {
  case demo_end::terminal_closed:
    demo.close_terminal();
    break;
  case demo_end::ctrl_c:
    demo.type("\x03");
    break;
  case demo_end::ctrl_backslash:
    demo.type("\x1c");
    break;
  case demo_end::hup_to_group:
    EXPECT_EQ(0, kill(-demo.pid(), SIGHUP));
    break;
  case demo_end::term_to_group:
    EXPECT_EQ(0, kill(-demo.pid(), SIGTERM));
    break;
  case demo_end::term_to_shell:
    EXPECT_EQ(0, kill(demo.pid(), SIGTERM));
    break;
  case demo_end::stops_until_ended:
    // A few thousand a second at most, so that the shell still gets the
    // time to end.
    for (int sent = 0; !demo.ended(nullptr) && sent < 100000; ++sent) {
      const stop_sent& stop = stops_in_turn[sent % (sizeof stops_in_turn / sizeof stops_in_turn[0])];
      kill(stop.to_group ? -demo.pid() : demo.pid(), stop.signal_number);
      usleep(200);
    }
    break;
  case demo_end::client_ends:
    demo.type("\n");
    break;
  }
}

TEST(DemoRunStop, HoweverTheDemoEndsNothingOfItRunsOnOrIsLeftInTmpdir)
{
  for (const demo_end_case& c : demo_end_cases) {
    SCOPED_TRACE(c.name);
    temp_dir tmpdir, notes;
    const std::string client =
        "printf '%s %s\\n' \"$TAVLIN_SERVER\" \"$TAVLIN_CA_FILE\" >'" + notes.file("started") + "'; read -r line; exit 3";
    terminal_session demo({"/bin/bash", "-c",
                           "set -euo pipefail; cd \"$0\"; export TMPDIR=\"$1\"; source tools/demo_run.sh; "
                           "demo_run \"$2\" /bin/sh -c \"$3\"",
                           TAVLIN_SOURCE_DIR, tmpdir.path(), TAVLIN_BINARY_DIR, client});
    if (demo.pid() <= 0)
      GTEST_SKIP() << "no pseudo-terminal can be had here";
    std::string started;
    ASSERT_TRUE(wait_until([&] {
      started = read_file(notes.file("started"));
      return !started.empty() || demo.ended(nullptr);
    })) << demo.output();
    ASSERT_FALSE(demo.ended(nullptr)) << demo.output();
    // The client was pointed at the server, which made its certificates in
    // the demo's TMPDIR.
    EXPECT_EQ(0u, started.find("localhost:")) << started;
    EXPECT_NE(std::string::npos, started.find(" " + tmpdir.path() + "/tavlin-test-server-")) << started;

    end_demo(demo, c.end);
    int status = -1;
    EXPECT_TRUE(wait_until([&] { return demo.ended(&status); })) << demo.output();
    EXPECT_EQ(1u, c.statuses.count(status)) << status << "\n" << demo.output();
    for (const auto& [pid, name] : processes_of_session(demo.pid()))
      ADD_FAILURE() << name << " " << pid << " still runs";
    for (const auto& entry : std::filesystem::directory_iterator(tmpdir.path()))
      ADD_FAILURE() << entry.path() << " is left";
  }
}

// A stop can reach the shell between the server's start and the line that
// notes its process id; the clean-up must end it all the same. The gap is
// made certain here by a TERM the shell sends itself right there. The demo's
// shell runs under another that outlives it, so that its end sends the
// terminal's HUP to nothing: what it left running would still run.
TEST(DemoRunStop, AStopBeforeTheServersIdIsNotedStillEndsIt)
{
  temp_dir tmpdir;
  const std::string demo_shell =
      "set -euo pipefail; cd \"$0\"; export TMPDIR=\"$1\"; source tools/demo_run.sh; "
      "body=$(declare -f demo_run | sed 's/& demo_server_pid=\\$!;/\\& kill -TERM $$; demo_server_pid=$!;/'); "
      "[[ $body == *'kill -TERM $$; demo_server_pid'* ]] || exit 99; eval \"$body\"; "
      "demo_run \"$2\" /bin/sh -c 'read -r line'";
  terminal_session demo({"/bin/bash", "-c", "/bin/bash -c \"$3\" \"$0\" \"$1\" \"$2\"; echo \"demo ended $?\"; exec sleep 600",
                         TAVLIN_SOURCE_DIR, tmpdir.path(), TAVLIN_BINARY_DIR, demo_shell});
  if (demo.pid() <= 0)
    GTEST_SKIP() << "no pseudo-terminal can be had here";
  EXPECT_TRUE(wait_until([&] { return demo.output().find("demo ended ") != std::string::npos || demo.ended(nullptr); }));
  EXPECT_NE(std::string::npos, demo.output().find("demo ended 143")) << demo.output();
  for (const auto& [pid, name] : processes_of_session(demo.pid()))
    if (pid != demo.pid())
      ADD_FAILURE() << name << " " << pid << " still runs";
  for (const auto& entry : std::filesystem::directory_iterator(tmpdir.path()))
    ADD_FAILURE() << entry.path() << " is left";
}

// A stop that comes while the shell is already on its way out (the terminal
// closed, and the HUP a job-control shell passes on lands just after the
// kernel's) must leave the clean-up to run to its end. The second stop is
// made certain here by a TERM the shell sends itself as its clean-up starts.
TEST(DemoRunStop, AStopAsTheCleanUpStartsDoesNotCutItShort)
{
  temp_dir tmpdir, notes;
  const std::string demo_shell =
      "set -euo pipefail; cd \"$0\"; export TMPDIR=\"$1\"; source tools/demo_run.sh; "
      "body=$(declare -f demo_clean_up | sed '0,/^ *set +e;$/s//kill -TERM $$; set +e;/'); "
      "[[ $body == *'kill -TERM $$; set +e;'* ]] || exit 99; eval \"$body\"; "
      "demo_run \"$2\" /bin/sh -c \"$3\"";
  terminal_session demo({"/bin/bash", "-c", demo_shell, TAVLIN_SOURCE_DIR, tmpdir.path(), TAVLIN_BINARY_DIR,
                         ": >'" + notes.file("started") + "'; read -r line"});
  if (demo.pid() <= 0)
    GTEST_SKIP() << "no pseudo-terminal can be had here";
  ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(notes.file("started")) || demo.ended(nullptr); }));
  ASSERT_FALSE(demo.ended(nullptr)) << demo.output();
  demo.close_terminal();
  int status = -1;
  EXPECT_TRUE(wait_until([&] { return demo.ended(&status); }));
  EXPECT_EQ(128 + SIGHUP, status);
  for (const auto& [pid, name] : processes_of_session(demo.pid()))
    ADD_FAILURE() << name << " " << pid << " still runs";
  for (const auto& entry : std::filesystem::directory_iterator(tmpdir.path()))
    ADD_FAILURE() << entry.path() << " is left";
}

// A client that ignores TERM (or is stuck holding it back) is still ended,
// with KILL once TERM has not ended it for a while: the demo does not wait
// for ever, and leaves nothing running.
TEST(DemoRunStop, AClientDeafToTermIsKilledInTheEnd)
{
  temp_dir tmpdir, notes;
  terminal_session demo({"/bin/bash", "-c",
                         "set -euo pipefail; cd \"$0\"; export TMPDIR=\"$1\"; source tools/demo_run.sh; "
                         "demo_run \"$2\" /bin/sh -c \"$3\"",
                         TAVLIN_SOURCE_DIR, tmpdir.path(), TAVLIN_BINARY_DIR,
                         "trap '' TERM; : >'" + notes.file("started") + "'; read -r line"});
  if (demo.pid() <= 0)
    GTEST_SKIP() << "no pseudo-terminal can be had here";
  ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(notes.file("started")) || demo.ended(nullptr); }));
  ASSERT_FALSE(demo.ended(nullptr)) << demo.output();
  ASSERT_EQ(0, kill(demo.pid(), SIGTERM));
  int status = -1;
  EXPECT_TRUE(wait_until([&] { return demo.ended(&status); })) << demo.output();
  EXPECT_EQ(128 + SIGTERM, status);
  for (const auto& [pid, name] : processes_of_session(demo.pid()))
    ADD_FAILURE() << name << " " << pid << " still runs";
  for (const auto& entry : std::filesystem::directory_iterator(tmpdir.path()))
    ADD_FAILURE() << entry.path() << " is left";
}

}  // namespace
