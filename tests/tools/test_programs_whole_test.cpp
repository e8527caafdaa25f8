// The whole-program runs of build.sh, run by bash from the script it
// sources, over a build folder of stand-in test programs: each test program
// runs twice, in its written order and shuffled with the fixed seed, each
// run on an X display; a run that fails fails the whole and shows its
// output; other programs of the folder are not run.
#include "child_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string script = TAVLIN_SOURCE_DIR "/tools/test_programs_whole.sh";

class TestProgramsWhole : public ::testing::Test {
protected:
  // A stand-in program at `relative` under the build folder: it notes its
  // name, arguments and display, and fails (saying so) when its arguments
  // are `failing_arguments`.
  void program(const std::string& relative, const std::string& failing_arguments = "-")
  {
    const std::string path = build.path() + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file(path, "#!/bin/sh\n"
                     "echo \"$(basename \"$0\") [$*] ${DISPLAY:+display}\" >>'" +
                         notes.file("runs") +
                         "'\n"
                         "[ \"$*\" != '" +
                         failing_arguments + "' ] || { echo 'a test failed here'; exit 1; }\n");
    chmod(path.c_str(), 0755);
  }

  // The runs' status; their output in `out`.
  int run_whole()
  {
    child_process_options options;
    options.arguments = {"/bin/bash", "-c", "source \"$0\" && test_programs_whole \"$1\" 3", script, build.path()};
    options.unset_environment = {"TEST_SHUFFLE_SEED"};
    options.stdout_path = notes.file("out");
    options.stderr_path = notes.file("err");
    child_process bash(options);
    int status = -1;
    EXPECT_TRUE(bash.wait(&status, std::chrono::seconds(120)));
    out = read_file(notes.file("out"));
    return status;
  }

  // The runs noted, sorted.
  std::vector<std::string> runs() const
  {
    std::istringstream in(read_file(notes.file("runs")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  temp_dir build, notes;
  std::string out;
};

TEST_F(TestProgramsWhole, EveryTestProgramRunsInItsWrittenOrderAndShuffled)
{
  program("tests/base/base_tests");
  program("tests/client/app/app_uitests");
  program("tests/client/app/probe");
  program("bench/frame_bench");
  EXPECT_EQ(0, run_whole()) << out << read_file(notes.file("err"));
  const std::vector<std::string> expected = {
      "app_uitests [--gtest_shuffle --gtest_random_seed=1] display",
      "app_uitests [] display",
      "base_tests [--gtest_shuffle --gtest_random_seed=1] display",
      "base_tests [] display",
  };
  EXPECT_EQ(expected, runs());
  EXPECT_EQ(std::string::npos, out.find("FAILED")) << out;
}

TEST_F(TestProgramsWhole, ARunThatFailsFailsTheWholeAndShowsItsOutput)
{
  program("tests/base/base_tests");
  program("tests/client/app/app_tests", "--gtest_shuffle --gtest_random_seed=1");
  EXPECT_NE(0, run_whole());
  EXPECT_EQ(4u, runs().size());
  EXPECT_NE(std::string::npos, out.find("whole run FAILED: app_tests (shuffled)\na test failed here\n")) << out;
  EXPECT_NE(std::string::npos, out.find("whole run passed: app_tests (written)")) << out;
  EXPECT_NE(std::string::npos, out.find("whole run passed: base_tests (shuffled)")) << out;
}

}  // namespace
