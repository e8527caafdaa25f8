/*
 * Checks that copying to a new name fails without touching either name. It must fail when anything
 * already stands at the new name, or when the old name is a symbolic link. Each case rebuilds both
 * files, adds its own obstacle, then checks errno and every file.
 */
#include "temp_dir.h"
#include "vorn_copy_to_new_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace {

// What already holds the new name is never replaced nor written through,
// and a link at the old name is not followed: nothing is copied, errno says
// why, and both names stay as they were.
TEST(copy_to_new_file, NeverReplacesTheNewNameNorFollowsALink)
{
  temp_dir dir;
  const std::string from = dir.file("settings.cfg"), to = dir.file("settings.cfg.bad");
  const std::string elsewhere = dir.file("elsewhere.cfg");
  const struct {
    const char* name;
    std::function<void()> make;
    int error;
  } cases[] = {
      {"a file at the new name", [&] { ASSERT_TRUE(write_file(to, "earlier")); }, EEXIST},
      {"a link at the new name", [&] { ASSERT_EQ(0, symlink(elsewhere.c_str(), to.c_str())); }, EEXIST},
      {"a link to nothing at the new name",
       [&] { ASSERT_EQ(0, symlink(dir.file("nowhere").c_str(), to.c_str())); }, EEXIST},
      {"a link at the old name",
       [&] {
         ASSERT_EQ(0, unlink(from.c_str()));
         ASSERT_EQ(0, symlink(elsewhere.c_str(), from.c_str()));
       },
       ELOOP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts over, since the last case replaces the old name with a link.
    unlink(from.c_str());
    unlink(to.c_str());
    ASSERT_TRUE(write_file(from, "newest"));
    ASSERT_TRUE(write_file(elsewhere, "the user's"));
    c.make();
    struct stat st;
    // errno is cleared so that a value left by the setup calls cannot pass for the copy's.
    errno = 0;
    EXPECT_FALSE(vorn_copy_to_new_file(from.c_str(), to.c_str()));
    EXPECT_EQ(c.error, errno);
    EXPECT_EQ("the user's", read_file(elsewhere));
    // In every case the dangling link's target must still not exist, so no link was written
    // through.
    EXPECT_NE(0, lstat(dir.file("nowhere").c_str(), &st)) << "made through the link";
    if (c.error == EEXIST) {
      EXPECT_EQ("newest", read_file(from));
      ASSERT_EQ(0, lstat(to.c_str(), &st));
      // A link at the new name must still be a link, not replaced by a copied file.
      if (S_ISREG(st.st_mode)) {
        EXPECT_EQ("earlier", read_file(to));
      } else {
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link at the new name replaced";
      }
    } else {
      EXPECT_NE(0, lstat(to.c_str(), &st)) << "something made at the new name";
    }
  }
}

}  // namespace
