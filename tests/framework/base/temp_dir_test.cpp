// The tests' temporary directories (tests/support/temp_dir.h) go with the
// process that made them even when it ends in exit() with the object still
// alive, as a death-test child or a directory kept for a whole program
// does; a forked child that exits leaves its parent's directories alone.
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace
