#include "bounded_forked_call.h"
#include "links_refused.h"
#include "temp_dir.h"
#include "vorn_keep_aside.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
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

// Where the file system makes no hard links, a regular file is copied to
// the kept name (a file of its own, whole, private), a link is made again
// pointing where it points, and what can be neither (a FIFO) is not kept,
// with the link's own reason. The file at the name stays as it was.
TEST(keep_aside, WithoutHardLinksAFileIsCopiedAndALinkMadeAgain)
{
  temp_dir dir;
  const std::string path = dir.file("settings.cfg"), target = dir.file("elsewhere.cfg");
  ASSERT_TRUE(write_file(target, "the user's"));
  std::string whole;
  for (int i = 0; i < 50000; ++i)  // more than one read's worth
    whole += static_cast<char>('0' + i % 10);
  const struct {
    const char* name;
    std::function<void()> make;
    std::string why_not;                          // empty: kept
    std::function<void(const std::string&)> check;  // of the kept name
  } cases[] = {
      {"a regular file", [&] { ASSERT_TRUE(write_file(path, whole)); }, "",
       [&](const std::string& kept) {
         EXPECT_EQ(whole, read_file(kept));
         EXPECT_EQ(whole, read_file(path));
         struct stat at_path, at_kept;
         ASSERT_EQ(0, lstat(path.c_str(), &at_path));
         ASSERT_EQ(0, lstat(kept.c_str(), &at_kept));
         EXPECT_TRUE(S_ISREG(at_kept.st_mode));
         EXPECT_NE(at_path.st_ino, at_kept.st_ino) << "a second name, not a copy";
         EXPECT_EQ(0600u, at_kept.st_mode & 0777u);
       }},
      {"a link", [&] { ASSERT_EQ(0, symlink(target.c_str(), path.c_str())); }, "",
       [&](const std::string& kept) {
         EXPECT_TRUE(is_link(kept));
         EXPECT_EQ("the user's", read_file(kept));
         EXPECT_EQ("the user's", read_file(target));
       }},
      {"a FIFO", [&] { ASSERT_EQ(0, mkfifo(path.c_str(), 0600)); }, std::strerror(EPERM), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(path.c_str());
    unlink((path + ".bad").c_str());
    c.make();
    const links_refused no_links;
    std::string kept, why_not;
    EXPECT_EQ(c.why_not.empty(), vorn_keep_file_aside(path, kept, why_not));
    EXPECT_EQ(c.why_not, why_not);
    if (c.check) {
      EXPECT_EQ(path + ".bad", kept);
      c.check(kept);
    } else {
      EXPECT_EQ("", kept);
      struct stat st;
      EXPECT_NE(0, lstat((path + ".bad").c_str(), &st)) << "made at the kept name";
    }
  }
}

// A copy that cannot be made whole (a full disk: here the child's files
// may not grow past 1000 bytes) leaves nothing at the kept name, and says
// why.
TEST(keep_aside, ACopyThatFailsLeavesNothingAtTheKeptName)
{
  temp_dir dir;
  const std::string path = dir.file("settings.cfg");
  ASSERT_TRUE(write_file(path, std::string(5000, 'x')));
  const links_refused no_links;
  const int code = exit_code_of_bounded_forked_call([&] {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string kept, why_not;
    if (vorn_keep_file_aside(path, kept, why_not))
      return 1;
    return why_not == std::strerror(EFBIG) && kept.empty() ? 0 : 2;
  });
  EXPECT_EQ(0, code) << "1: kept; 2: not told why";
  struct stat st;
  EXPECT_NE(0, lstat((path + ".bad").c_str(), &st)) << "a part of the copy was left";
  EXPECT_EQ(std::string(5000, 'x'), read_file(path));
}

}  // namespace
