// The demo of `./build.sh run` (tools/demo_run.sh), run as build.sh runs it,
// in a terminal of its own, with the real test game server and a stand-in
// for the client that notes where it was pointed and waits for a line on
// its terminal. However the demo ends (its terminal closed, a Ctrl-C or
// Ctrl-\ typed, HUP or TERM to its process group, TERM to its shell alone,
// or the client ending by itself), the server and the client have ended by
// the time its shell has, the shell ends with 128 + the stop's number (the
// client's own status when it ended first), and nothing the demo made is
// left in its TMPDIR: neither its own folder nor the server's certificates
// with the private key.
#include "temp_dir.h"
#include "terminal_session.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

enum class demo_end { terminal_closed, ctrl_c, ctrl_backslash, hup_to_group, term_to_group, term_to_shell, client_ends };

struct demo_end_case {
  const char* name;
  demo_end end;
  int status;  // the demo's
};

const demo_end_case demo_end_cases[] = {
    {"the terminal closed", demo_end::terminal_closed, 128 + SIGHUP},
    {"Ctrl-C", demo_end::ctrl_c, 128 + SIGINT},
    {"Ctrl-\\", demo_end::ctrl_backslash, 128 + SIGQUIT},
    {"HUP to the process group", demo_end::hup_to_group, 128 + SIGHUP},
    {"TERM to the process group", demo_end::term_to_group, 128 + SIGTERM},
    {"TERM to the shell alone", demo_end::term_to_shell, 128 + SIGTERM},
    {"the client ends with status 3", demo_end::client_ends, 3},
};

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
    EXPECT_EQ(c.status, status) << demo.output();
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

}  // namespace
