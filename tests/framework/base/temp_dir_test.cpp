// The tests' temporary directories (tests/support/temp_dir.h) go with the
// process that made them even when it ends in exit() with the object still
// alive, as a death-test child or a directory kept for a whole program
// does, or when a stop (INT, QUIT, TERM, HUP) ends it in the middle of a test; a
// forked child that exits leaves its parent's directories alone.
#include "child_process.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(TempDir, AChildThatExitsTakesItsOwnDirectoriesAndLeavesItsParents)
{
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // Forked, not re-executed: the child knows the parent's directories.
  GTEST_FLAG_SET(death_test_style, "fast");
  temp_dir parent;
  const std::string told = parent.file("child's directory");
  EXPECT_EXIT(
      {
        // Never destroyed, but held by a static: a leak checker sees it as
        // still in use, as a directory kept for a whole program is.
        static const temp_dir* const kept = new temp_dir;
        write_file(told, kept->path());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);

  const std::string child_made = read_file(told);
  ASSERT_EQ(0u, child_made.find(std::filesystem::temp_directory_path().string() + "/tavlin-test-")) << child_made;
  EXPECT_FALSE(std::filesystem::exists(child_made)) << child_made;
  EXPECT_TRUE(std::filesystem::is_directory(parent.path()));
}

struct stop_case {
  const char* name;
  std::vector<std::string> signals;  // how the program is started taking them, as env's options
  int first;            // the stop sent first
  int second;           // then this one, unless 0
  int status;           // the program's: 128 + the stop that ended it
};

// A real test program (temp_dir_stop_probe) stopped in the middle of its
// test, as by Ctrl-C or Ctrl-\ on its command, its terminal closed or TERM: it ends by
// that stop, and its temporary folder holds nothing of it any more, the
// directory kept for the whole program included. A stop it was started
// ignoring (HUP under nohup) stays ignored: the next one ends it.
TEST(TempDir, ATestProgramEndedByAStopTakesItsDirectoriesWithIt)
{
  const stop_case cases[] = {
      {"INT", {"--default-signal=INT,QUIT,TERM,HUP"}, SIGINT, 0, 128 + SIGINT},
      {"QUIT", {"--default-signal=INT,QUIT,TERM,HUP"}, SIGQUIT, 0, 128 + SIGQUIT},
      {"TERM", {"--default-signal=INT,QUIT,TERM,HUP"}, SIGTERM, 0, 128 + SIGTERM},
      {"HUP", {"--default-signal=INT,QUIT,TERM,HUP"}, SIGHUP, 0, 128 + SIGHUP},
      {"HUP ignored, then TERM", {"--default-signal=INT,QUIT,TERM", "--ignore-signal=HUP"}, SIGHUP, SIGTERM, 128 + SIGTERM},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir tmp, notes;
    child_process_options options;
    // No core file of QUIT's is left in the working directory.
    options.arguments = {"/usr/bin/prlimit", "--core=0", "/usr/bin/env"};
    options.arguments.insert(options.arguments.end(), c.signals.begin(), c.signals.end());
    options.arguments.push_back(TAVLIN_BINARY_DIR "/tests/framework/base/temp_dir_stop_probe");
    options.set_environment = {{"TMPDIR", tmp.path()}};
    options.stdout_path = notes.file("out");
    options.stderr_path = notes.file("err");
    child_process program(options);
    ASSERT_TRUE(wait_until([&] { return read_file(notes.file("out")).find("ready\n") != std::string::npos; }))
        << read_file(notes.file("out")) << read_file(notes.file("err"));
    // Both directories are there while it runs.
    std::size_t made = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
      made += entry.path().filename().string().rfind("tavlin-test-", 0) == 0;
    EXPECT_EQ(2u, made);
    ASSERT_EQ(0, kill(program.pid(), c.first));
    if (c.second != 0) {
      ASSERT_EQ(0, kill(program.pid(), c.second));
    }
    int status = -1;
    ASSERT_TRUE(program.wait(&status)) << "it did not end on " << strsignal(c.first);
    EXPECT_EQ(c.status, status) << read_file(notes.file("err"));
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
      ADD_FAILURE() << entry.path() << " is left";
  }
}

}  // namespace
