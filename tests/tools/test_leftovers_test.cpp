// The check of build.sh that a run of the tests left nothing behind, run by
// bash from the script it sources, with a shared temporary directory of the
// test's own in place of /tmp: what the run leaves in its TMPDIR fails it,
// and so does what it leaves of the project's in its private shared
// directory, where the system gives it one; what was there before, what
// other programs make there, and what another run or a demo makes at the
// same time do not. Where no private directory can be had (here: an
// `unshare` that fails), only TMPDIR is judged, and the run says so.
#include "child_process.h"
#include "process_table.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string script = TAVLIN_SOURCE_DIR "/tools/test_leftovers.sh";

enum class shared_kind { private_one, shared_one };

const char* kind_name(shared_kind kind)
{
  return kind == shared_kind::private_one ? "private" : "shared";
}

struct outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// With `kind` shared_one, the child's `unshare` is one in `tools` that fails,
// so that no private shared directory can be had.
void give_kind(shared_kind kind, const temp_dir& tools, child_process_options& options)
{
  if (kind != shared_kind::shared_one)
    return;
  write_file(tools.file("unshare"), "#!/bin/sh\nexit 1\n");
  chmod(tools.file("unshare").c_str(), 0755);
  options.set_environment["PATH"] = tools.path() + ":" + std::getenv("PATH");
}

// Runs `commands` in bash with the script sourced and `arguments` as $1...;
// with `kind` shared_one, `unshare` fails.
outcome run_bash(shared_kind kind, const std::string& commands, const std::vector<std::string>& arguments)
{
  temp_dir out, tools;
  child_process_options options;
  options.arguments = {"/bin/bash", "-c", "set -euo pipefail; source \"$0\"; " + commands, script};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  give_kind(kind, tools, options);
  options.stdout_path = out.file("out");
  options.stderr_path = out.file("err");
  child_process bash(options);
  outcome result;
  EXPECT_TRUE(bash.wait(&result.status, std::chrono::seconds(120)));
  result.out = read_file(out.file("out"));
  result.err = read_file(out.file("err"));
  return result;
}

// The kinds of shared directory this system gives a run.
std::vector<shared_kind> kinds_here()
{
  temp_dir shared;
  if (run_bash(shared_kind::private_one, "leftovers_can_be_private \"$1\" true", {shared.path()}).status == 0)
    return {shared_kind::private_one, shared_kind::shared_one};
  std::cerr << "No private temporary directory can be had here: only a shared one is tested.\n";
  return {shared_kind::shared_one};
}

// The first line a run prints, which says what it judges.
std::string kind_line(shared_kind kind, const std::string& shared)
{
  if (kind == shared_kind::private_one)
    return "The tests run with a private " + shared + " of their own.\n";
  return "The tests share " + shared + " with the rest of this machine: only their own TMPDIR is checked for leftovers.\n";
}

bool ends_with(const std::string& text, const std::string& end)
{
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The paths a failed run's report names, one a line after its heading.
std::vector<std::string> named(const std::string& err)
{
  std::istringstream in(err);
  std::vector<std::string> lines;
  std::string line;
  if (!std::getline(in, line) || line != "The tests left temporary files behind:")
    return {"no report: " + err};
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

struct leftover_case {
  const char* name;
  const char* before;  // shell run in the shared directory before the run
  const char* during;  // the run's own command, shell run in the shared directory
  bool fails_private;  // the run fails with a private shared directory
  bool fails_shared;   // the run fails without one
  const char* named;   // the end of the path the report names
};

const leftover_case leftover_cases[] = {
    {"nothing left", "", "", false, false, ""},
    {"a file in TMPDIR", "", "touch \"$TMPDIR/server.pem\"", true, true, "/server.pem"},
    {"a directory in TMPDIR", "", "mkdir -p \"$TMPDIR/tavlin-test-1/d\"", true, true, "/tavlin-test-1"},
    {"a name holding ESC, a line feed and a backslash", "", "touch \"$TMPDIR\"/$'odd\\e[2J\\nforged\\\\'", true,
     true, "/odd\\x1b[2J\\x0aforged\\x5c"},
    {"a game's name holding a line feed in the shared one", "", "touch $'yorvane\\nforged'", true, false,
     "/yorvane\\x0aforged"},
    {"a server's directory in the shared one", "", "mkdir tavlin-raw-server-x", true, false, "/tavlin-raw-server-x"},
    {"a file of the game's in the shared one", "", "touch Yorvane", true, false, "/Yorvane"},
    {"the project's, there before the run", "mkdir tavlin-bench-old", "", false, false, ""},
    {"another program's in the shared one", "", "touch other-program.sock; mkdir .X5-lock", false, false, ""},
};

TEST(TestLeftovers, WhatARunLeavesFailsIt)
{
  for (const shared_kind kind : kinds_here()) {
    for (const leftover_case& c : leftover_cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + kind_name(kind));
      temp_dir shared;
      const outcome result = run_bash(kind,
                                      "cd \"$1\"; eval \"$2\"; "
                                      "leftovers_run \"$1\" bash -c 'cd \"$0\" && eval \"$1\"' \"$1\" \"$3\"",
                                      {shared.path(), c.before, c.during});
      EXPECT_EQ(kind_line(kind, shared.path()), result.out);
      const bool fails = kind == shared_kind::private_one ? c.fails_private : c.fails_shared;
      if (!fails) {
        EXPECT_EQ(0, result.status) << result.err;
        EXPECT_EQ("", result.err);
      } else {
        EXPECT_EQ(1, result.status) << result.err;
        const std::vector<std::string> lines = named(result.err);
        ASSERT_EQ(1u, lines.size()) << result.err;
        EXPECT_EQ(0u, lines[0].find("  " + shared.path() + "/")) << lines[0];
        EXPECT_TRUE(ends_with(lines[0], c.named)) << lines[0];
      }
      // The run's TMPDIR goes with it.
      const outcome after = run_bash(kind, "ls -A \"$1\"", {shared.path()});
      EXPECT_EQ(std::string::npos, after.out.find("tavlin-test-run-")) << after.out;
    }
  }
}

// The command's failure is the run's, and what it left is still named.
TEST(TestLeftovers, AFailedCommandKeepsItsStatus)
{
  for (const shared_kind kind : kinds_here()) {
    SCOPED_TRACE(kind_name(kind));
    temp_dir shared;
    const outcome result =
        run_bash(kind, "leftovers_run \"$1\" bash -c 'touch \"$TMPDIR/left\"; exit 7'", {shared.path()});
    EXPECT_EQ(7, result.status);
    const std::vector<std::string> lines = named(result.err);
    ASSERT_EQ(1u, lines.size()) << result.err;
    EXPECT_TRUE(ends_with(lines[0], "/left")) << lines[0];
  }
}

// A run whose tests removed their TMPDIR, or put a file or a link to an
// empty folder in its place, fails saying why: what they left there cannot
// be judged. The folder a link names is not the run's to remove.
TEST(TestLeftovers, ARunWhoseTmpdirWentFailsSayingSo)
{
  const char* removals[] = {"rm -r \"$TMPDIR\"", "rm -r \"$TMPDIR\"; touch \"$TMPDIR\"",
                            "rm -r \"$TMPDIR\"; mkdir \"$0/empty\"; ln -s \"$0/empty\" \"$TMPDIR\""};
  for (const shared_kind kind : kinds_here()) {
    for (const char* removal : removals) {
      SCOPED_TRACE(std::string(kind_name(kind)) + ", " + removal);
      temp_dir shared, sync;
      const outcome result =
          run_bash(kind, "leftovers_run \"$1\" bash -c 'echo \"$TMPDIR\" >\"$0/tmpdir\"; eval \"$1\"' \"$2\" \"$3\"",
                   {shared.path(), sync.path(), removal});
      EXPECT_EQ(1, result.status);
      std::string tmpdir = read_file(sync.file("tmpdir"));
      ASSERT_FALSE(tmpdir.empty());
      tmpdir.pop_back();
      EXPECT_EQ("The tests removed their temporary directory " + tmpdir + ": what they left in it cannot be judged.\n",
                result.err);
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmpdir))) << tmpdir;
      EXPECT_EQ(std::string(removal).find("ln -s") != std::string::npos,
                std::filesystem::is_directory(sync.file("empty")));
    }
  }
}

// A stop while the tests run (TERM, as build.sh passes one on, and the stops
// from a terminal: INT, QUIT, HUP): the command gets TERM and has ended
// before the run returns 128 + the stop's number, and the run's TMPDIR is
// gone with it.
TEST(TestLeftovers, AStopEndsTheCommandBeforeTheRunGoes)
{
  for (const shared_kind kind : kinds_here()) {
    for (const int signal : {SIGTERM, SIGINT, SIGQUIT, SIGHUP}) {
      SCOPED_TRACE(std::string(kind_name(kind)) + ", " + strsignal(signal));
      temp_dir shared, sync, tools;
      child_process_options options;
      // The stops are taken as from a terminal even where this test runs
      // with some of them ignored, which bash could not trap.
      options.arguments = {"/usr/bin/env", "--default-signal=HUP,INT,QUIT,TERM", "/bin/bash", "-c",
                           "set -euo pipefail; source \"$0\"; leftovers_run \"$1\" bash -c "
                           "'echo \"$TMPDIR\" >\"$0/tmpdir\"; echo $$ >\"$0/pid\"; exec sleep 1000' \"$2\"",
                           script, shared.path(), sync.path()};
      give_kind(kind, tools, options);
      options.stdout_path = sync.file("out");
      options.stderr_path = sync.file("err");
      child_process bash(options);
      std::string pid_text;
      ASSERT_TRUE(wait_until([&] {
        pid_text = read_file(sync.file("pid"));
        return !pid_text.empty() && pid_text.back() == '\n';
      }));
      const pid_t command = static_cast<pid_t>(std::stol(pid_text));
      ASSERT_EQ(0, kill(bash.pid(), signal));
      int status = -1;
      EXPECT_TRUE(bash.wait(&status));
      EXPECT_EQ(128 + signal, status) << read_file(sync.file("err"));
      const bool gone = process_gone(command);
      EXPECT_TRUE(gone) << "the command still runs";
      if (!gone)
        kill(command, SIGKILL);
      std::string tmpdir = read_file(sync.file("tmpdir"));
      tmpdir.pop_back();
      EXPECT_EQ(0u, tmpdir.find(shared.path() + "/tavlin-test-run-")) << tmpdir;
      EXPECT_FALSE(std::filesystem::exists(tmpdir)) << tmpdir;
      EXPECT_EQ("", read_file(sync.file("err")));
    }
  }
}

// Two runs, A and B, overlap: A starts first, then B; in one order A ends
// first, in the other B does. A demo's game server (or a test program run by
// hand) has made its folder in the shared directory before A starts and
// removes it while the runs go, and another makes one while both run and
// keeps it. A leaves files in its TMPDIR and in the shared directory; B
// leaves nothing. Each run is judged on its own: A fails naming only its
// own, B passes. The runs wait for one another through named pipes.
TEST(TestLeftovers, RunsAndADemoAtTheSameTimeDoNotFailOneAnother)
{
  const char* orders[] = {"a", "b"};  // the run that ends first
  for (const shared_kind kind : kinds_here()) {
    for (const char* first_to_end : orders) {
      SCOPED_TRACE(std::string(kind_name(kind)) + ", first to end: " + first_to_end);
      temp_dir shared, sync;
      const outcome result = run_bash(
          kind,
          "shared=$1 sync=$2 first=$3; cd \"$sync\"; mkfifo a.in a.go b.in b.go\n"
          "phase='echo in >\"$1/$0.in\"; read go <\"$1/$0.go\"; "
          "if [ \"$0\" = a ]; then touch \"$TMPDIR/left-by-a\"; mkdir \"$2/tavlin-left-by-a\"; fi'\n"
          "mkdir \"$shared/tavlin-test-server-demo-before\"\n"
          "leftovers_run \"$shared\" bash -c \"$phase\" a \"$sync\" \"$shared\" >a.out 2>a.err & a=$!\n"
          "read in <a.in\n"
          "rmdir \"$shared/tavlin-test-server-demo-before\"\n"
          "leftovers_run \"$shared\" bash -c \"$phase\" b \"$sync\" \"$shared\" >b.out 2>b.err & b=$!\n"
          "read in <b.in\n"
          "mkdir \"$shared/tavlin-test-server-demo-during\" \"$shared/tavlin-test-by-hand\"\n"
          "second=b; [ \"$first\" = a ] || second=a\n"
          "echo go >\"$first.go\"; status=0; wait \"${!first}\" || status=$?; echo \"$status\" >\"$first.status\"\n"
          "echo go >\"$second.go\"; status=0; wait \"${!second}\" || status=$?; echo \"$status\" >\"$second.status\"\n"
          "ls -A \"$shared\" >after\n",
          {shared.path(), sync.path(), first_to_end});
      ASSERT_EQ(0, result.status) << result.err;
      EXPECT_EQ("1\n", read_file(sync.file("a.status")));
      EXPECT_EQ(kind_line(kind, shared.path()), read_file(sync.file("a.out")));
      const std::vector<std::string> a_named = named(read_file(sync.file("a.err")));
      const std::size_t expected = kind == shared_kind::private_one ? 2 : 1;
      ASSERT_EQ(expected, a_named.size()) << read_file(sync.file("a.err"));
      EXPECT_NE(std::string::npos, a_named[0].find("/tavlin-test-run-")) << a_named[0];
      EXPECT_TRUE(ends_with(a_named[0], "/left-by-a")) << a_named[0];
      if (expected == 2) {
        EXPECT_EQ("  " + shared.path() + "/tavlin-left-by-a", a_named[1]);
      }
      EXPECT_EQ("0\n", read_file(sync.file("b.status")));
      EXPECT_EQ(kind_line(kind, shared.path()), read_file(sync.file("b.out")));
      EXPECT_EQ("", read_file(sync.file("b.err")));
      // The demos' folders are theirs to remove; the runs' own are gone.
      EXPECT_EQ(kind == shared_kind::private_one ? "tavlin-test-by-hand\ntavlin-test-server-demo-during\n"
                                                 : "tavlin-left-by-a\ntavlin-test-by-hand\ntavlin-test-server-demo-during\n",
                read_file(sync.file("after")));
    }
  }
}

}  // namespace
