// A stop of `./build.sh` while it configures or builds, run as a user runs
// build.sh (and as CI runs it, through .ci/run, and as the fuzz phase builds,
// through fuzz/smoke.sh), with commands of the test's own on PATH in place
// of the system's: dpkg-query, which finds every package installed, and
// cmake, which stands for the step: it starts a stand-in for make, which
// starts one for a compiler, notes their numbers and, at the step where the
// test stops the run, waits. The stand-in compiler takes its time to end on
// TERM: it ends only once the stand-in cmake has gone, and leaves a process
// of its own behind that ignores TERM, as a compiler's helper still writing
// its output may: for a second, or for good. A TERM or HUP to the script
// alone (as `kill` sends it), or a Ctrl-C to its whole process group, ends
// the step whole and waits for it (KILL for what outlasts the TERM ten
// seconds): when the script has ended, nothing of the step runs any more, no
// later step began, and the status is the stop's.
#include "child_process.h"
#include "process_table.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <utility>

namespace {

const char* const build_sh = TAVLIN_SOURCE_DIR "/build.sh";
const char* const ci_run = TAVLIN_SOURCE_DIR "/.ci/run";
const char* const fuzz_smoke = TAVLIN_SOURCE_DIR "/fuzz/smoke.sh";

struct stop_case {
  const char* name;
  const char* script;  // run by bash with the argument it takes: build.sh, .ci/run or fuzz/smoke.sh
  const char* step;    // the step the stop comes in: configure or build
  int signal;
  bool to_whole_group;   // as a Ctrl-C reaches it from its terminal; else to the script alone
  const char* left_for;  // how long the compiler's process deaf to TERM stays: "1", or "1000" (for good)
};

const stop_case stop_cases[] = {
    {"TERM while configuring", build_sh, "configure", SIGTERM, false, "1"},
    {"HUP while configuring", build_sh, "configure", SIGHUP, false, "1"},
    {"TERM while building", build_sh, "build", SIGTERM, false, "1"},
    {"HUP while building", build_sh, "build", SIGHUP, false, "1"},
    {"Ctrl-C while building", build_sh, "build", SIGINT, true, "1"},
    {"Ctrl-\\ while configuring", build_sh, "configure", SIGQUIT, true, "1"},
    {"TERM while building, a process deaf to it for good", build_sh, "build", SIGTERM, false, "1000"},
    {"TERM to .ci/run while building", ci_run, "build", SIGTERM, false, "1"},
    {"TERM to fuzz/smoke.sh while configuring", fuzz_smoke, "configure", SIGTERM, false, "1"},
    {"HUP to fuzz/smoke.sh while building", fuzz_smoke, "build", SIGHUP, false, "1"},
};

void write_command(const temp_dir& dir, const std::string& name, const std::string& body)
{
  ASSERT_TRUE(write_file(dir.file(name), "#!/bin/bash\n" + body));
  ASSERT_EQ(0, chmod(dir.file(name).c_str(), 0755));
}

// Whether the process has ended (one that waits to be reaped by the
// system's first process counts as ended).
bool ended(pid_t pid)
{
  const auto all = processes_now();
  const auto found = all.find(pid);
  return found == all.end() || found->second.state == 'Z';
}

// The number noted in `path`, once it is there.
pid_t noted_pid(const std::string& path)
{
  std::string text;
  EXPECT_TRUE(wait_until([&] {
    text = read_file(path);
    return !text.empty() && text.back() == '\n';
  }));
  return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
}

TEST(BuildStop, AStopEndsTheStepWholeAndWaitsForIt)
{
  for (const stop_case& c : stop_cases) {
    SCOPED_TRACE(c.name);
    temp_dir commands, notes, build;
    write_command(commands, "dpkg-query", "printf 'install ok installed'\n");
    // Each stand-in's arguments: the notes' folder, the stand-in cmake's
    // number, the step.
    write_command(commands, "cmake",
                  "notes='" + notes.path() + "'\n"
                  "step=configure; [ \"$1\" != --build ] || step=build\n"
                  "echo $$ >\"$notes/$step.cmake\"\n"
                  "[ \"$step\" = '" + c.step + "' ] || exit 0\n"
                  "\"$(dirname \"$0\")/make\" \"$notes\" $$ \"$step\" &\n"
                  "wait\n");
    write_command(commands, "make", "echo $$ >\"$1/$3.make\"\n\"$(dirname \"$0\")/compiler\" \"$@\" &\nwait\n");
    // What the compiler leaves ignores TERM from its start (set before its
    // fork), so that the stop's TERM to the group cannot catch it early.
    write_command(commands, "compiler",
                  "trap 'while kill -0 \"$2\" 2>/dev/null; do :; done; trap \"\" TERM; "
                  "sleep " + std::string(c.left_for) + " & echo $! >\"$1/$3.left\"; "
                  "echo >\"$1/$3.compiler-ended\"; exit 0' TERM\n"
                  "echo $$ >\"$1/$3.compiler\"\n"
                  "sleep 1000 &\n"
                  "wait\n");
    child_process_options options;
    // A session of its own: its group is the script's and what it started.
    options.arguments = {"/usr/bin/setsid", "/bin/bash", c.script, c.script == fuzz_smoke ? "1" : "test"};
    options.set_environment = {{"PATH", commands.path() + ":/usr/bin:/bin"},
                               {"JOBS", "1"},
                               {"BUILD_DIR", build.path()},
                               {"FUZZ_BUILD_DIR", build.path()}};
    options.stdout_path = notes.file("out");
    options.stderr_path = notes.file("err");
    child_process run(options);
    const std::string step = c.step;
    const pid_t cmake = noted_pid(notes.file(step + ".cmake"));
    const pid_t make = noted_pid(notes.file(step + ".make"));
    const pid_t started = noted_pid(notes.file(step + ".compiler"));
    ASSERT_EQ(0, kill(c.to_whole_group ? -run.pid() : run.pid(), c.signal));
    int status = -1;
    EXPECT_TRUE(run.wait(&status));
    EXPECT_EQ(128 + c.signal, status) << read_file(notes.file("err"));
    const pid_t left = noted_pid(notes.file(step + ".left"));
    bool all_ended = true;
    for (const auto& [name, pid] : {std::pair<const char*, pid_t>{"cmake", cmake}, {"make", make},
                                    {"the compiler", started}, {"what the compiler left", left}}) {
      EXPECT_TRUE(ended(pid)) << name << " " << pid << " still runs";
      all_ended = all_ended && ended(pid);
    }
    // What a failed case left (its sleeps too), in the script's group or
    // the step's.
    if (!all_ended) {
      kill(-run.pid(), SIGKILL);
      kill(-cmake, SIGKILL);
    }
    EXPECT_EQ("\n", read_file(notes.file(step + ".compiler-ended")));
    if (step == "configure") {
      EXPECT_EQ("", read_file(notes.file("build.cmake")));
    }
  }
}

}  // namespace
