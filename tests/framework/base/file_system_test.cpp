#include "bounded_forked_call.h"
#include "debug_log_capture.h"
#include "vorn_file_system.h"
#include "vorn_lock_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the test in its own working directory, restored afterwards.
class in_temp_directory : public ::testing::Test {
protected:
  void SetUp() override
  {
    saved = fs::current_path();
    fs::current_path(dir.path());
  }
  void TearDown() override { fs::current_path(saved); }
  temp_dir dir;
  fs::path saved;
};

using recursive_mkdir = in_temp_directory;

TEST_F(recursive_mkdir, CreatesEveryPrefixThatEndsBeforeASeparator)
{
  struct row {
    const char* path;
    const char* created;      // comma-separated, relative to the test directory
    const char* not_created;  // one path, or ""
  } rows[] = {
      {"a//b\\c", "a,a/b", "a/b/c"},
      {"d/e/f/", "d,d/e,d/e/f", ""},
      {"plainname", "", "plainname"},
      {"", "", ""},
  };
  for (const row& r : rows) {
    EXPECT_EQ(1, vorn_recursive_mkdir(r.path, 0700, nullptr)) << r.path;
    std::string created = r.created;
    for (size_t start = 0; !created.empty() && start <= created.size();) {
      size_t comma = created.find(',', start);
      std::string one = created.substr(start, comma == std::string::npos ? std::string::npos
                                                                          : comma - start);
      EXPECT_TRUE(fs::is_directory(one)) << r.path << ": " << one;
      if (comma == std::string::npos)
        break;
      start = comma + 1;
    }
    if (*r.not_created) {
      EXPECT_FALSE(fs::exists(r.not_created)) << r.path;
    }
  }
}

TEST_F(recursive_mkdir, AbsolutePathsStartFromTheRoot)
{
  std::string path = dir.path() + "/x/y/";
  EXPECT_EQ(1, vorn_recursive_mkdir(path.c_str(), 0700, nullptr));
  EXPECT_TRUE(fs::is_directory(dir.path() + "/x/y"));
  struct stat st;
  ASSERT_EQ(0, stat((dir.path() + "/x").c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
}

TEST_F(recursive_mkdir, AFileInTheWayFailsAndNamesThePrefix)
{
  ASSERT_TRUE(write_file("blocker", "x"));
  vorn_fixed_string failed("failed: ");
  EXPECT_EQ(0, vorn_recursive_mkdir("blocker/inner/", 0700, &failed));
  EXPECT_STREQ("failed: blocker/inner", failed.text);
  debug_log_capture log;
  EXPECT_EQ(0, vorn_recursive_mkdir(nullptr, 0700, nullptr));
  EXPECT_EQ("Error in vorn_recursive_mkdir(), NULL path.\n", log.text());
}

using writeable_directory = in_temp_directory;

TEST_F(writeable_directory, CreatesAndProbesThenLeavesNothingBehind)
{
  EXPECT_EQ(1, vorn_create_and_check_writeable_directory("p/q", 0700, nullptr));
  EXPECT_TRUE(fs::is_directory("p/q"));
  EXPECT_TRUE(fs::is_empty("p/q"));
  EXPECT_EQ(1, vorn_create_and_check_writeable_directory("", 0700, nullptr));
  int entries = 0;
  for (const auto& entry : fs::directory_iterator("."))
    entries += entry.path().filename() == "p" ? 0 : 1;
  EXPECT_EQ(0, entries) << "the probe of the working directory was left behind";
}

TEST_F(writeable_directory, FailureNamesTheProbeFile)
{
  ASSERT_TRUE(write_file("blocker", "x"));
  vorn_fixed_string error;
  EXPECT_EQ(0, vorn_create_and_check_writeable_directory("blocker", 0700, &error));
  EXPECT_TRUE(std::regex_match(std::string(error.text), std::regex("blocker/xx[0-9a-v]{6}\\.qqq")))
      << error.text;
  vorn_fixed_string nested;
  EXPECT_EQ(0, vorn_create_and_check_writeable_directory("blocker/sub", 0700, &nested));
  EXPECT_STREQ("blocker/sub", nested.text);
}

using file_info = in_temp_directory;

TEST_F(file_info, KindSizeAndTime)
{
  ASSERT_TRUE(write_file("f", "12345"));
  fs::create_directory("d");
  vorn_file_info info;
  ASSERT_EQ(1, vorn_filename_get_file_info("f", &info));
  EXPECT_EQ(1, info.is_regular_file);
  EXPECT_EQ(0, info.is_directory);
  EXPECT_EQ(5, info.size);
  EXPECT_GT(info.modified, 1700000000);
  ASSERT_EQ(1, vorn_filename_get_file_info("d", &info));
  EXPECT_EQ(0, info.is_regular_file);
  EXPECT_EQ(1, info.is_directory);
  EXPECT_EQ(0, vorn_filename_get_file_info("missing", &info));
  EXPECT_EQ(1, vorn_file_exists("d"));
  EXPECT_EQ(0, vorn_file_exists("missing"));
  EXPECT_EQ(1, vorn_is_directory("d"));
  EXPECT_EQ(0, vorn_is_directory("f"));
  EXPECT_EQ(1, vorn_is_regular_file("f"));
  EXPECT_EQ(0, vorn_is_regular_file("d"));
  EXPECT_EQ(0, vorn_unlink("f"));
  EXPECT_EQ(0, vorn_file_exists("f"));
}

// What vorn_lock_file_open gives in another process (locks are per process).
int lock_result_in_child(const std::string& path)
{
  pid_t child = fork();
  if (child == 0) {
    int fd = vorn_lock_file_open(path.c_str());
    _exit(fd >= 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using lock_file = in_temp_directory;

TEST_F(lock_file, AnotherProcessIsRefusedUntilRelease)
{
  std::string path = dir.file("download.lck");
  int fd = vorn_lock_file_open(path.c_str());
  ASSERT_GE(fd, 0);
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  EXPECT_EQ(1, lock_result_in_child(path));
  EXPECT_EQ(1, vorn_lock_file_release(fd));
  EXPECT_EQ(0, lock_result_in_child(path));
  EXPECT_EQ(0, vorn_lock_file_release(-1));
  EXPECT_EQ(-1, vorn_lock_file_open(dir.file("no/such/dir.lck").c_str()));
}

TEST_F(lock_file, ProcessLock)
{
  EXPECT_EQ(0, vorn_release_process_lock());
  std::string path = dir.file("process.lck");
  ASSERT_EQ(1, vorn_take_process_lock(path.c_str()));
  EXPECT_EQ(1, lock_result_in_child(path));
  EXPECT_EQ(1, vorn_release_process_lock());
  EXPECT_EQ(0, vorn_release_process_lock());
  EXPECT_EQ(0, lock_result_in_child(path));
  EXPECT_EQ(0, vorn_take_process_lock(dir.file("no/such/dir.lck").c_str()));
  EXPECT_EQ(0, vorn_release_process_lock());
}

// Only a regular file at the lock's name is a lock: a link (to a file or to
// nothing) is not followed, and a FIFO is refused without waiting.
TEST_F(lock_file, ALinkOrAFifoAtTheNameIsRefusedAndNothingIsMadeWhereALinkPoints)
{
  ASSERT_TRUE(write_file(dir.file("target"), "precious"));
  ASSERT_EQ(0, symlink(dir.file("target").c_str(), dir.file("to-file.lck").c_str()));
  ASSERT_EQ(0, symlink(dir.file("made-by-lock").c_str(), dir.file("dangling.lck").c_str()));
  ASSERT_EQ(0, mkfifo(dir.file("fifo.lck").c_str(), 0600));
  struct {
    const char* name;
    int error;
  } cases[] = {{"to-file.lck", ELOOP}, {"dangling.lck", ELOOP}, {"fifo.lck", EINVAL}};
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_EQ(-1, vorn_lock_file_open(dir.file(c.name).c_str())) << c.name;
    EXPECT_EQ(c.error, errno) << c.name;
  }
  EXPECT_EQ("precious", read_file(dir.file("target")));
  EXPECT_FALSE(fs::exists(dir.file("made-by-lock")));
  EXPECT_EQ(0, lock_result_in_child(dir.file("target"))) << "the file a link names was never locked";
}

// Settings files are read only when they are regular files; a FIFO at the
// name is refused at once (errno EINVAL), a missing file keeps its errno.
TEST_F(in_temp_directory, RegularFilesAloneAreOpenedForReading)
{
  ASSERT_TRUE(write_file(dir.file("plain"), "text"));
  ASSERT_EQ(0, symlink(dir.file("plain").c_str(), dir.file("link").c_str()));
  ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0600));
  struct {
    const char* name;
    bool opened;
    int error;
  } cases[] = {{"plain", true, 0}, {"link", true, 0}, {"fifo", false, EINVAL}, {"missing", false, ENOENT}};
  for (const auto& c : cases) {
    errno = 0;
    FILE* file = vorn_fopen_regular_file(dir.file(c.name).c_str());
    EXPECT_EQ(c.opened, file != nullptr) << c.name;
    if (file) {
      char text[8] = {};
      EXPECT_EQ(4u, fread(text, 1, sizeof text, file)) << c.name;
      EXPECT_STREQ("text", text);
      fclose(file);
    } else {
      EXPECT_EQ(c.error, errno) << c.name;
    }
  }
}

// The descriptor opener's outcome in a forked child, so that an open that
// waits fails the case instead of hanging the test: 0 for a blocking
// descriptor of a regular file, 200 for one left non-blocking, 201 for one
// of anything else, else the errno of the refusal (-1: it waited).
int regular_open_outcome(int directory_fd, const std::string& name, int flags)
{
  return exit_code_of_bounded_forked_call([&] {
    const int fd = vorn_open_regular_file_at(directory_fd, name.c_str(), flags, 0600);
    if (fd < 0)
      return errno;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
      return 201;
    return (fcntl(fd, F_GETFL) & O_NONBLOCK) ? 200 : 0;
  });
}

// What the debug log, the lock files and every file the client reads are
// opened with: a regular file alone, and never a wait. A FIFO is refused
// whether or not a process holds its other end (a writer to one that is
// held but never read would block once its pipe is full).
TEST_F(in_temp_directory, DescriptorOpenerTakesRegularFilesAloneAndNeverWaits)
{
  ASSERT_TRUE(write_file(dir.file("plain"), "text"));
  ASSERT_EQ(0, symlink(dir.file("plain").c_str(), dir.file("link").c_str()));
  ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0600));
  ASSERT_EQ(0, mkfifo(dir.file("held-fifo").c_str(), 0600));
  ASSERT_EQ(0, mkdir(dir.file("folder").c_str(), 0700));
  // The other end of held-fifo, open for the whole test and never read.
  const int reader = open(dir.file("held-fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int directory_fd = open(dir.path().c_str(), O_PATH | O_DIRECTORY);
  ASSERT_GE(directory_fd, 0);
  struct {
    const char* name;
    int flags;
    int outcome;
  } cases[] = {
      {"plain", O_RDONLY, 0},
      {"plain", O_WRONLY | O_APPEND, 0},
      {"plain", O_RDONLY | O_NONBLOCK, 200},
      {"made", O_WRONLY | O_CREAT, 0},
      {"link", O_RDONLY, 0},
      {"link", O_RDONLY | O_NOFOLLOW, ELOOP},
      {"fifo", O_RDONLY, EINVAL},
      {"fifo", O_WRONLY, ENXIO},  // no reader: the system refuses a writer
      {"held-fifo", O_RDONLY, EINVAL},
      {"held-fifo", O_WRONLY | O_APPEND | O_CREAT, EINVAL},
      {"folder", O_RDONLY, EINVAL},
      {"folder", O_WRONLY | O_CREAT, EISDIR},
      {"missing", O_RDONLY, ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
    EXPECT_EQ(c.outcome, regular_open_outcome(AT_FDCWD, dir.file(c.name), c.flags));
    // The same relative to the folder's descriptor.
    EXPECT_EQ(c.outcome, regular_open_outcome(directory_fd, c.name, c.flags));
  }
  EXPECT_TRUE(fs::is_regular_file(dir.file("made")));
  close(directory_fd);
  close(reader);
}


// A session leader without a controlling terminal takes the first terminal
// it opens as its own, unless told not to. The opener refuses a terminal at
// the name (it is no regular file) and must not have taken it meanwhile. In
// a forked child of its own session: 0 when refused and still without a
// terminal, 1 when the terminal was kept, 2 when it became the child's, 3
// when the set-up failed.
TEST_F(in_temp_directory, ATerminalAtTheNameIsRefusedAndNeverBecomesTheControllingTerminal)
{
  EXPECT_EQ(0, exit_code_of_bounded_forked_call([] {
    if (setsid() < 0)
      return 3;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || !ptsname(master))
      return 3;
    const std::string terminal = ptsname(master);
    const int fd = vorn_open_regular_file_at(AT_FDCWD, terminal.c_str(), O_RDWR, 0);
    if (fd >= 0)
      return 1;
    if (errno != EINVAL)
      return 3;
    const int controlling = open("/dev/tty", O_RDWR | O_NOCTTY);
    return controlling >= 0 ? 2 : 0;
  }));
}

}  // namespace
