#include "temp_dir.h"
#include "vorn_content_digest.h"
#include "vorn_file_system.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// A file is known by all of its bytes, read without moving the offset of
// the descriptor it was opened as, and refused past the limit.
TEST(content_digest, AnOpenFileIsReadWholeWithinTheLimit)
{
  temp_dir dir;
  const std::string path = dir.file("settings.cfg");
  std::string bytes;
  for (int i = 0; i < 40000; ++i)  // more than one read's worth
    bytes += static_cast<char>(i * 7);
  ASSERT_TRUE(write_file(path, bytes));
  const int fd = vorn_open_regular_file_at(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(5, lseek(fd, 5, SEEK_SET));
  const struct {
    uint64_t limit;
    bool read;
  } limits[] = {{bytes.size(), true}, {bytes.size() - 1, false}, {100000, true}};
  for (const auto& l : limits) {
    SCOPED_TRACE(l.limit);
    vorn_content_digest digest;
    EXPECT_EQ(l.read, vorn_digest_open_file(fd, l.limit, &digest));
    if (l.read) {
      EXPECT_TRUE(vorn_digest_of(bytes.data(), bytes.size()) == digest);
      EXPECT_EQ(bytes.size(), digest.length);
    }
    EXPECT_EQ(5, lseek(fd, 0, SEEK_CUR));
  }
  close(fd);
}

// A regular file that holds more than its size says (one growing while it
// is read; here a file of the system's, whose size says 0) is refused once
// more than the limit is read.
TEST(content_digest, AFileGrownPastTheLimitWhileReadIsRefused)
{
  const int fd = vorn_open_regular_file_at(AT_FDCWD, "/proc/self/status", O_RDONLY | O_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  struct stat st;
  ASSERT_EQ(0, fstat(fd, &st));
  ASSERT_EQ(0, st.st_size) << "its size says what it holds";
  vorn_content_digest digest;
  EXPECT_FALSE(vorn_digest_open_file(fd, 10, &digest));
  EXPECT_TRUE(vorn_digest_open_file(fd, 1000000, &digest));
  EXPECT_LT(10u, digest.length);
  close(fd);
}

// One byte changed, at the same length, is another digest; the same bytes
// given in pieces are the same one.
TEST(content_digest, OnlyTheSameBytesHaveTheSameDigest)
{
  const std::string text = "<single_config><name>Arlen</name></single_config>\n";
  std::string other = text;
  other[25] = 'x';
  vorn_content_digester pieces;
  pieces.add(text.data(), 10);
  pieces.add(text.data() + 10, text.size() - 10);
  EXPECT_TRUE(vorn_digest_of(text.data(), text.size()) == pieces.digest());
  EXPECT_TRUE(vorn_digest_of(text.data(), text.size()) != vorn_digest_of(other.data(), other.size()));
  EXPECT_TRUE(vorn_digest_of(text.data(), text.size()) != vorn_digest_of(text.data(), text.size() - 1));
}

}  // namespace
