#include "temp_dir.h"
#include "vorn_keep_aside.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

bool is_link(const std::string& path)
{
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The kept copy is a second name of the file: the file stays where it is,
// for the caller to replace or remove once it is kept.
TEST(keep_aside, GivesTheFileASecondNameAndLeavesItInPlace)
{
  temp_dir dir;
  const std::string path = dir.file("settings.cfg");
  ASSERT_TRUE(write_file(path, "precious"));
  std::string kept, why_not;
  ASSERT_TRUE(vorn_keep_file_aside(path, kept, why_not)) << why_not;
  EXPECT_EQ(path + ".bad", kept);
  EXPECT_EQ("precious", read_file(kept));
  EXPECT_EQ("precious", read_file(path));
}

// Whatever holds a kept name already (an earlier kept file, a link to
// nothing, a directory, a FIFO) is passed over and left as it is: the next
// free name is taken.
TEST(keep_aside, NamesAlreadyTakenByAnythingArePassedOver)
{
  temp_dir dir;
  const std::string path = dir.file("settings.cfg");
  ASSERT_TRUE(write_file(path, "newest"));
  ASSERT_TRUE(write_file(path + ".bad", "earlier"));
  ASSERT_EQ(0, symlink(dir.file("nowhere").c_str(), (path + ".bad2").c_str()));
  ASSERT_EQ(0, mkdir((path + ".bad3").c_str(), 0700));
  ASSERT_EQ(0, mkfifo((path + ".bad4").c_str(), 0600));
  std::string kept, why_not;
  ASSERT_TRUE(vorn_keep_file_aside(path, kept, why_not)) << why_not;
  EXPECT_EQ(path + ".bad5", kept);
  EXPECT_EQ("newest", read_file(kept));
  EXPECT_EQ("earlier", read_file(path + ".bad"));
  EXPECT_TRUE(is_link(path + ".bad2"));
  struct stat st;
  EXPECT_NE(0, lstat(dir.file("nowhere").c_str(), &st)) << "made through the link";
}

// A link at the name is kept as the link it is: what it leads to is
// neither copied nor touched.
TEST(keep_aside, ALinkIsKeptAsALink)
{
  temp_dir dir;
  const std::string target = dir.file("elsewhere.cfg"), path = dir.file("settings.cfg");
  ASSERT_TRUE(write_file(target, "the user's"));
  ASSERT_EQ(0, symlink(target.c_str(), path.c_str()));
  std::string kept, why_not;
  ASSERT_TRUE(vorn_keep_file_aside(path, kept, why_not)) << why_not;
  EXPECT_TRUE(is_link(kept));
  EXPECT_EQ("the user's", read_file(target));
}

// When it cannot be kept the caller is told why, in words, and nothing is
// made: no free name left, or nothing at the name to keep.
TEST(keep_aside, WhyNotIsToldWhenItCannotBeKept)
{
  temp_dir dir;
  const std::string path = dir.file("settings.cfg");
  std::string kept = "stale", why_not;
  EXPECT_FALSE(vorn_keep_file_aside(path, kept, why_not));
  EXPECT_EQ(std::strerror(ENOENT), why_not);
  EXPECT_EQ("", kept);

  ASSERT_TRUE(write_file(path, "x"));
  ASSERT_TRUE(write_file(path + ".bad", "taken"));
  for (int n = 2; n <= 1000; ++n)
    ASSERT_TRUE(write_file(path + ".bad" + std::to_string(n), "taken"));
  why_not.clear();
  EXPECT_FALSE(vorn_keep_file_aside(path, kept, why_not));
  EXPECT_EQ("no free name", why_not);
  EXPECT_EQ("", kept);
  struct stat st;
  EXPECT_NE(0, lstat((path + ".bad1001").c_str(), &st));
}

}  // namespace
