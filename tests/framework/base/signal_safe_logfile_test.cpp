#include "debug_log_capture.h"
#include "vorn_log.h"
#include "vorn_signal_safe_logfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class signal_safe_logfile : public ::testing::Test {
protected:
  void SetUp() override { vorn_debug_level = 1; }
  debug_log_capture debug;  // where the writer's own complaints go
  temp_dir dir;
  vorn_signal_safe_logfile file;
  void TearDown() override { file.close(); }
};

TEST_F(signal_safe_logfile, WritesTextsAndNumbers)
{
  std::string path = dir.file("f.txt");
  ASSERT_EQ(1, file.open_append(path.c_str()));
  EXPECT_EQ(1, file.write("a "));
  EXPECT_EQ(1, file.write(nullptr));
  EXPECT_EQ(1, file.write_int(-2147483647 - 1));
  EXPECT_EQ(1, file.write_hex(0));
  EXPECT_EQ(1, file.write_hex(255));
  EXPECT_EQ("a (null)-21474836480x00xff", read_file(path));
  EXPECT_EQ(0, file.nesting.load());
}

TEST_F(signal_safe_logfile, OpenAppendCreatesWithMode0644LessUmask)
{
  std::string path = dir.file("f.txt");
  mode_t old = umask(027);
  ASSERT_EQ(1, file.open_append(path.c_str()));
  umask(old);
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
  EXPECT_EQ(0, file.open_append(dir.file("no/such/dir").c_str()));
  EXPECT_EQ(-1, file.fd.load());
}

TEST_F(signal_safe_logfile, TwentySixthNestedWriteIsRefused)
{
  std::string path = dir.file("f.txt");
  ASSERT_EQ(1, file.open_append(path.c_str()));
  file.nesting = 24;  // as if 24 writes were already in progress
  EXPECT_EQ(1, file.write("25th"));
  EXPECT_EQ(24, file.nesting.load());
  file.nesting = 25;
  EXPECT_EQ(0, file.write("26th"));
  EXPECT_EQ(25, file.nesting.load());
  EXPECT_EQ("25th", read_file(path));
  EXPECT_EQ("Error in vorn_signal_safe_logfile::write(), recursion limiter triggered.\n",
            debug.text());
}

TEST_F(signal_safe_logfile, FailedWriteIsReportedOnceUntilAWriteSucceeds)
{
  std::string path = dir.file("f.txt");
  ASSERT_TRUE(write_file(path, ""));
  file.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(0, file.write("x"));
  EXPECT_EQ(0, file.write("x"));
  EXPECT_EQ(1, file.write_failed.load());
  file.close();
  ASSERT_EQ(1, file.open_append(path.c_str()));
  EXPECT_EQ(1, file.write("ok"));
  EXPECT_EQ(0, file.write_failed.load());
  file.close();
  file.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(0, file.write("x"));
  const std::string report = "Error in vorn_signal_safe_logfile::write(), write failed.\n";
  EXPECT_EQ(report + report, debug.text());
  EXPECT_EQ(0, file.nesting.load());
}

TEST_F(signal_safe_logfile, UseStdoutTakesACloseOnExecDuplicate)
{
  ASSERT_EQ(1, file.use_stdout());
  EXPECT_NE(1, file.fd.load());
  EXPECT_TRUE(fcntl(file.fd, F_GETFD) & FD_CLOEXEC);
}

// While other threads write, the file is closed and reopened over and over,
// and every freed descriptor number is taken by another file at once: no log
// text may ever land in one of those other files.
TEST_F(signal_safe_logfile, CloseWhileOtherThreadsWriteNeverHitsAReusedDescriptor)
{
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < 3; ++t)
    writers.emplace_back([&] {
      while (!stop)
        file.write("LOGTEXT\n");
    });
  std::vector<std::string> others;
  for (int round = 0; round < 400; ++round) {
    ASSERT_EQ(1, file.open_append(dir.file("log.txt").c_str()));
    file.close();
    std::string other = dir.file("other" + std::to_string(round) + ".txt");
    int fd = open(other.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    others.push_back(other);
    close(fd);
  }
  stop = true;
  for (auto& t : writers)
    t.join();
  for (const std::string& other : others)
    EXPECT_EQ("", read_file(other)) << other;
}

}  // namespace
