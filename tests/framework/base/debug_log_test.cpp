/*
 * Checks the client debug log: where its lines go, when the file is opened, how long lines are cut
 * and how a log past its size bound is handled. It also covers links at the log's name, failed
 * opens, closes, and many threads writing at once. The fixture resets the log before and after
 * each test and clears the category mask. Messages are written without prefix to the named file,
 * or to standard output when no name was set.
 */
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "temp_dir.h"
#include "text_occurrences.h"
#include "vorn_debug_log.h"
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


class debug_log : public ::testing::Test {
protected:
  void SetUp() override
  {
    reset_debug_log();
    set_log_category_mask(0);
    enable_log_hook();
  }
  void TearDown() override { reset_debug_log(); }
  debug_level_guard level{1};
  temp_dir dir;
};

// Sends descriptor 1 to a file for the life of the object.
class stdout_to_file {
public:
  explicit stdout_to_file(const std::string& path)
  {
    // Buffered stdout is flushed before the swap, so nothing written earlier lands in the file,
    // and again in the destructor before restoring, so nothing meant for the file is lost.
    fflush(stdout);
    saved_ = dup(1);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
  }
  ~stdout_to_file()
  {
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

private:
  int saved_;
};

TEST_F(debug_log, LongMessageIsCutTo10239Characters)
{
  std::string path = dir.file("log.txt");
  vorn_client_set_debug_logfile_name(path.c_str());
  std::string big(20000, 'q');
  vorn_client_debug_printf("%s", big.c_str());
  // No newline is added to a cut message, so the file holds exactly 10239 q's.
  EXPECT_EQ(std::string(10239, 'q'), read_file(path));
}

TEST_F(debug_log, MessagesAppendWithoutPrefixAndFileIsOpenedOnce)
{
  std::string path = dir.file("log.txt");
  ASSERT_TRUE(write_file(path, "old\n"));
  vorn_client_set_debug_logfile_name(path.c_str());
  // Naming the file does not open it; the first message does, appending after the existing "old"
  // line, and the same descriptor serves the second message.
  EXPECT_FALSE(vorn_client_debug_logfile_is_open());
  vorn_client_debug_printf("a %d\n", 1);
  int fd = vorn_client_get_debug_logfile()->fd;
  vorn_client_debug_printf("b");
  EXPECT_EQ(fd, vorn_client_get_debug_logfile()->fd);
  EXPECT_EQ("old\na 1\nb", read_file(path));
  EXPECT_STREQ(path.c_str(), vorn_client_get_debug_logfile_name());
  // The expression is 0 only when FD_CLOEXEC is set, so the check fails on an inheritable
  // descriptor.
  EXPECT_EQ(0, fcntl(fd, F_GETFD) & FD_CLOEXEC ? 0 : 1) << "log descriptor must be close-on-exec";
}

// A file of 17 MiB, past the log's bound, at the log's name, with a file
// at the previous name. The client's own log (the default one) is moved to
// its previous name as documented; a file a person named is only appended
// to, and nothing beside it is touched, whatever stands there.
TEST_F(debug_log, OnlyTheClientsOwnLogIsMovedAsideAPersonsFileIsAppendedTo)
{
  // 17 MiB in all, past the 16777216-byte bound the log reports.
  const std::string users = std::string(17 * 1024 * 1024 - 1, 'n') + "\n";
  struct row {
    const char* what;
    bool named_by_a_person;
    bool folder_at_the_previous_name;
  } rows[] = {
      {"the client's own log", false, false},
      {"a person's file", true, false},
      {"a person's file with a folder at the previous name", true, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    reset_debug_log();
    temp_dir run;
    const std::string path = run.file("notes.log");
    const std::string previous = run.file("notes.old.log");
    ASSERT_TRUE(write_file(path, users));
    if (r.folder_at_the_previous_name) {
      ASSERT_EQ(0, mkdir(previous.c_str(), 0700));
    } else {
      ASSERT_TRUE(write_file(previous, "older notes"));
    }
    if (r.named_by_a_person)
      vorn_client_set_users_debug_logfile_name(path.c_str());
    else
      vorn_client_set_debug_logfile_name(path.c_str());
    EXPECT_EQ(r.named_by_a_person ? 1 : 0, vorn_client_debug_logfile_is_users());
    vorn_client_debug_printf("first line\n");
    // The log is reset so that the file is read with nothing open, and the next row starts clean.
    reset_debug_log();
    const std::string text = read_file(path);
    // The client's own log is renamed over the older notes and restarted with a notice; the notice
    // names the previous file by its base name only.
    if (!r.named_by_a_person) {
      EXPECT_EQ(users, read_file(previous));
      EXPECT_EQ("Logfile reached its bound of 16777216 bytes; the lines before these are in 'notes.old.log'.\n"
                "first line\n",
                text);
      continue;
    }
    // 11 is the length of "first line\n", so the person's file grew only by the new line.
    EXPECT_EQ(users.size() + 11, text.size());
    EXPECT_TRUE(text == users + "first line\n") << text.substr(users.size());
    struct stat st;
    if (r.folder_at_the_previous_name) {
      EXPECT_TRUE(lstat(previous.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    } else {
      EXPECT_EQ("older notes", read_file(previous));
    }
  }
}

TEST_F(debug_log, WithoutANameTheLogGoesToStandardOutputAndNamingIsRefused)
{
  std::string out = dir.file("stdout.txt");
  {
    stdout_to_file redirect(out);
    // Level 3 makes the log announce that it went to standard output, which is where the expected
    // text begins.
    vorn_debug_level = 3;
    vorn_client_debug_printf("first\n");
    EXPECT_TRUE(vorn_client_debug_logfile_is_open());
    EXPECT_EQ(nullptr, vorn_client_get_debug_logfile_name());
    // Naming a file once standard output is in use is refused with an error, and late.txt is never
    // made.
    vorn_client_set_debug_logfile_name(dir.file("late.txt").c_str());
    vorn_client_debug_printf("second\n");
    reset_debug_log();
  }
  EXPECT_EQ("vorn_client_try_open_debug_logfile() - using STDOUT.\nfirst\n"
            "Error in vorn_client_set_debug_logfile_name(), logfile already open.\nsecond\n",
            read_file(out));
  EXPECT_FALSE(read_file(dir.file("late.txt")).size());
}

TEST_F(debug_log, AutoOpenNameLandsUnderTmp)
{
  // The process id keeps the name apart from other runs sharing /tmp.
  std::string name = "tavlin-autoopen-test-" + std::to_string(getpid()) + ".txt";
  std::string full = "/tmp/" + name;
  unlink(full.c_str());
  vorn_client_set_autoopen_debug_logfile_name(name.c_str());
  EXPECT_STREQ(name.c_str(), vorn_client_get_autoopen_debug_logfile_name());
  vorn_client_debug_printf("auto\n");
  EXPECT_STREQ(full.c_str(), vorn_client_get_debug_logfile_name());
  vorn_client_debug_logfile_close();
  // Closing forgets the auto-open name as well as the open file.
  EXPECT_EQ(nullptr, vorn_client_get_autoopen_debug_logfile_name());
  EXPECT_EQ("auto\n", read_file(full));
  unlink(full.c_str());
}

TEST_F(debug_log, FailedOpenDropsMessagesUntilANewNameIsSet)
{
  std::string missing_dir = dir.file("missing");
  std::string bad = missing_dir + "/log.txt";
  vorn_client_set_debug_logfile_name(bad.c_str());
  vorn_client_debug_printf("lost\n");
  EXPECT_TRUE(vorn_client_debug_logfile_failed());
  // The directory appearing later does not matter: no new attempt is made.
  ASSERT_EQ(0, mkdir(missing_dir.c_str(), 0700));
  // No second open is tried even though the directory now exists, so the bad path stays absent.
  vorn_client_debug_printf("lost too\n");
  EXPECT_TRUE(vorn_client_debug_logfile_open_failed());
  EXPECT_NE(0, access(bad.c_str(), F_OK));

  std::string good = dir.file("good.txt");
  // Setting a new name clears the failure; the open is again put off until the next message.
  vorn_client_set_debug_logfile_name(good.c_str());
  EXPECT_FALSE(vorn_client_debug_logfile_is_open());
  vorn_client_debug_printf("kept\n");
  EXPECT_FALSE(vorn_client_debug_logfile_failed());
  EXPECT_EQ("kept\n", read_file(good));
}

TEST_F(debug_log, DescriptorZeroCountsAsOpen)
{
  int saved_stdin = dup(0);
  // With descriptor 0 closed, open returns the lowest free number. The log therefore lands on 0
  // and must still count as open, keeping both lines in one file.
  close(0);
  std::string path = dir.file("log.txt");
  vorn_client_set_debug_logfile_name(path.c_str());
  vorn_client_debug_printf("on zero\n");
  EXPECT_EQ(0, vorn_client_get_debug_logfile()->fd);
  EXPECT_TRUE(vorn_client_debug_logfile_is_open());
  vorn_client_debug_printf("again\n");
  reset_debug_log();
  dup2(saved_stdin, 0);
  close(saved_stdin);
  EXPECT_EQ("on zero\nagain\n", read_file(path));
}

// A link at the log's name, to a file or to nothing, is not followed: the
// file it names stays empty or is never made.
TEST_F(debug_log, SymlinkAtTheLogNameIsNotFollowed)
{
  std::string target = dir.file("target.txt");
  ASSERT_TRUE(write_file(target, ""));
  ASSERT_EQ(0, symlink(target.c_str(), dir.file("log.txt").c_str()));
  ASSERT_EQ(0, symlink(dir.file("made.txt").c_str(), dir.file("dangling.txt").c_str()));
  for (const char* name : {"log.txt", "dangling.txt"}) {
    SCOPED_TRACE(name);
    reset_debug_log();
    vorn_client_set_debug_logfile_name(dir.file(name).c_str());
    vorn_client_debug_printf("secret\n");
    // Both the link to an existing file and the link to nothing make the open fail.
    EXPECT_TRUE(vorn_client_debug_logfile_failed());
  }
  EXPECT_EQ("", read_file(target));
  struct stat st;
  EXPECT_NE(0, lstat(dir.file("made.txt").c_str(), &st));
}

TEST_F(debug_log, CloseIsRefusedWhenNothingIsOpenAndForgetsNames)
{
  std::string path = dir.file("log.txt");
  vorn_client_set_debug_logfile_name(path.c_str());
  vorn_client_debug_printf("x\n");
  vorn_client_debug_logfile_close();
  EXPECT_FALSE(vorn_client_debug_logfile_is_open());
  // Nothing is open now: the complaint is itself the first message, and
  // with no name left it opens standard output.
  std::string out = dir.file("stdout.txt");
  {
    stdout_to_file redirect(out);
    // This second close has nothing to close. Its error is the first line logged and, with no name
    // left, goes to standard output.
    vorn_client_debug_logfile_close();
    reset_debug_log();
  }
  EXPECT_EQ("x\n", read_file(path));
  EXPECT_EQ("Error in vorn_client_debug_logfile_close(), no logfile open.\n", read_file(out));
}

// Many threads log their first messages at the same moment: the file is
// opened once and every line arrives whole.
TEST_F(debug_log, ConcurrentFirstMessagesOpenOnceAndStayWhole)
{
  std::string path = dir.file("log.txt");
  vorn_client_set_debug_logfile_name(path.c_str());
  vorn_debug_level = 3;
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  const int thread_count = 8, lines = 200;
  for (int t = 0; t < thread_count; ++t)
    threads.emplace_back([&, t] {
      // Threads spin until go is set, so their first messages start together and race to open the
      // file.
      while (!go)
        std::this_thread::yield();
      for (int i = 0; i < lines; ++i)
        vorn_client_debug_printf("thread %d line %d %s\n", t, i, "abcdefghijklmnopqrstuvwxyz");
    });
  go = true;
  for (auto& t : threads)
    t.join();
  std::string text = read_file(path);
  // A single "opened logfile" line shows one open. Every 37th line of each thread is checked
  // whole, and the newline count is 8 × 200 lines plus that one.
  EXPECT_EQ(1, occurrences(text, "opened logfile"));
  for (int t = 0; t < thread_count; ++t)
    for (int i = 0; i < lines; i += 37)
      EXPECT_EQ(1, occurrences(text, "thread " + std::to_string(t) + " line " +
                                                std::to_string(i) + " abcdefghijklmnopqrstuvwxyz\n"));
  EXPECT_EQ(thread_count * lines + 1, occurrences(text, "\n"));
}

}  // namespace
