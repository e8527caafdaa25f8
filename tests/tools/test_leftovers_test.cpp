// The check of build.sh that a run of the tests left nothing behind, run by
// bash from the script it sources, against a shared temporary directory of
// the test's own: whatever is left in the run's TMPDIR fails, and so does
// anything new of the project's in the shared directory; what was there
// before the run, and other programs' files, do not.
#include "child_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string script = TAVLIN_SOURCE_DIR "/tools/test_leftovers.sh";

struct leftover_case {
  const char* name;
  const char* before;  // shell run in the shared directory before the run
  const char* during;  // shell run with $run the run's TMPDIR, in the shared directory
  bool passes;
  const char* named;  // a path (relative to the shared directory) the report names
};

const leftover_case leftover_cases[] = {
    {"nothing left", "", "", true, ""},
    {"a file in TMPDIR", "", "touch \"$run/server.pem\"", false, "/server.pem"},
    {"a directory in TMPDIR", "", "mkdir -p \"$run/tavlin-test-1/d\"", false, "/tavlin-test-1"},
    {"a server's directory in the shared one", "", "mkdir tavlin-raw-server-x", false, "tavlin-raw-server-x"},
    {"a file of the game's in the shared one", "", "touch Yorvane", false, "Yorvane"},
    {"the project's, there before the run", "mkdir tavlin-bench-old", "", true, ""},
    {"another program's in the shared one", "", "touch other-program.sock; mkdir .X5-lock", true, ""},
};

TEST(TestLeftovers, WhatARunLeavesFailsIt)
{
  for (const leftover_case& c : leftover_cases) {
    SCOPED_TRACE(c.name);
    temp_dir shared, out;
    child_process_options options;
    options.arguments = {"/bin/bash", "-c",
                         "set -euo pipefail; source \"$0\"; cd \"$1\"; eval \"$2\"; "
                         "run=$(leftovers_start \"$1\"); eval \"$3\"; status=0; "
                         "leftovers_check \"$run\" \"$1\" || status=$?; rm -rf \"$run\"; "
                         "ls -A \"$1\" >\"$4\"; exit $status",
                         script, shared.path(), c.before, c.during, out.file("after")};
    options.stdout_path = out.file("out");
    options.stderr_path = out.file("err");
    child_process bash(options);
    int status = -1;
    ASSERT_TRUE(bash.wait(&status));
    const std::string err = read_file(out.file("err"));
    EXPECT_EQ(c.passes, status == 0) << err;
    if (c.passes) {
      EXPECT_EQ("", err);
    } else {
      EXPECT_EQ(0u, err.find("The tests left temporary files behind:\n")) << err;
      EXPECT_NE(std::string::npos, err.find(c.named)) << err;
    }
    // The check's own notes go with it.
    EXPECT_EQ(std::string::npos, read_file(out.file("after")).find("tavlin-test-run-")) << read_file(out.file("after"));
  }
}

}  // namespace
