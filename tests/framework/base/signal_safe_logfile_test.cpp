#include "bounded_forked_call.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "text_occurrences.h"
#include "vorn_log.h"
#include "vorn_signal_safe_logfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

class signal_safe_logfile : public ::testing::Test {
protected:
  debug_level_guard level{1};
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

TEST(previous_logfile_name, goes_before_the_last_extension)
{
  struct row {
    const char* leaf;
    const char* previous;
  };
  const row rows[] = {
      {"tavlin_log.txt", "tavlin_log.old.txt"},
      {"log", "log.old"},
      {"a.b.c", "a.b.old.c"},
      {".hidden", ".hidden.old"},
      {"trailing.", "trailing.old."},
  };
  for (const row& r : rows) {
    char out[64];
    ASSERT_EQ(1, vorn_previous_logfile_name(r.leaf, out, sizeof out)) << r.leaf;
    EXPECT_STREQ(r.previous, out);
  }
  char small[8];
  EXPECT_EQ(0, vorn_previous_logfile_name("abcd", small, 8));  // "abcd.old" and its NUL need 9
  EXPECT_EQ(1, vorn_previous_logfile_name("abc", small, 8));
  EXPECT_STREQ("abc.old", small);
}

// A small bound, so the moves come quickly: the file never passes it, the
// previous file is replaced at each move (one kept), and a line is never
// split between the two.
TEST_F(signal_safe_logfile, BoundedFileMovesToItsPreviousNameBeforePassingTheBound)
{
  const int64_t bound = 256 * 1024;
  const std::string path = dir.file("run.txt");
  const std::string previous = dir.file("run.old.txt");
  ASSERT_EQ(1, file.open_bounded(path.c_str(), bound));
  const std::string line = std::string(999, 'L') + "\n";
  struct stat st;
  int moves = 0;
  ino_t last_previous = 0;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(1, file.write(line.c_str()));
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_LE(st.st_size, bound);
    struct stat pst;
    if (stat(previous.c_str(), &pst) == 0 && pst.st_ino != last_previous) {
      ++moves;
      last_previous = pst.st_ino;
      EXPECT_LE(pst.st_size, bound);
    }
  }
  EXPECT_GE(moves, 3);  // 1 MB through a 256 KiB file
  const std::string note = "Logfile reached its bound of 262144 bytes; the lines before these are in 'run.old.txt'.\n";
  for (const std::string& p : {path, previous}) {
    std::string text = read_file(p);
    ASSERT_EQ(0u, text.find(note)) << p;
    text = text.substr(note.size());
    EXPECT_EQ(0u, text.size() % line.size()) << p;
    EXPECT_EQ(std::string::npos, text.find_first_not_of(line.substr(0, 999) + "\n")) << p;
  }
  // Only these two files: one previous file is kept.
  EXPECT_NE(0, stat(dir.file("run.old.old.txt").c_str(), &st));
}

// A link planted at the previous name is replaced by the move, and its
// target is never written.
TEST_F(signal_safe_logfile, BoundedFileMoveReplacesALinkAtThePreviousName)
{
  const std::string target = dir.file("precious.txt");
  ASSERT_TRUE(write_file(target, "precious"));
  ASSERT_EQ(0, symlink(target.c_str(), dir.file("run.old.txt").c_str()));
  ASSERT_EQ(1, file.open_bounded(dir.file("run.txt").c_str(), 256 * 1024));
  const std::string line = std::string(1023, 'L') + "\n";
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(1, file.write(line.c_str()));
  struct stat st;
  ASSERT_EQ(0, lstat(dir.file("run.old.txt").c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ("precious", read_file(target));
}

// Several threads write to a bounded file at once: the file never passes
// the bound.
TEST_F(signal_safe_logfile, BoundedFileKeepsItsBoundWhileThreadsWrite)
{
  const int64_t bound = 512 * 1024;
  const std::string path = dir.file("run.txt");
  ASSERT_EQ(1, file.open_bounded(path.c_str(), bound));
  std::atomic<bool> stop{false};
  std::atomic<long long> largest{0};
  std::thread watcher([&] {
    struct stat st;
    while (!stop) {
      if (stat(path.c_str(), &st) == 0 && st.st_size > largest)
        largest = st.st_size;
    }
  });
  std::vector<std::thread> writers;
  const std::string line = std::string(4000, 'W') + "\n";
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < 500; ++i)
        file.write(line.c_str());
    });
  for (auto& t : writers)
    t.join();
  stop = true;
  watcher.join();
  EXPECT_LE(largest.load(), bound);
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("run.old.txt").c_str(), &st));
  EXPECT_LE(st.st_size, bound);
}

// Numbered lines through exactly one move (the bound is more than half of
// all that is written): every line a write reported as written is found
// whole, once, in the file or its previous file. A line may be dropped only
// while another writer is moving the file, and then its write says so: one
// writer alone loses none.
TEST_F(signal_safe_logfile, NoLineIsLostToAnythingButAMoveInProgress)
{
  const int64_t bound = 512 * 1024;
  const int total_lines = 800;  // of 1000 bytes each
  const std::string note = "Logfile reached its bound of 524288 bytes; the lines before these are in 'run.old.txt'.\n";
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " writers");
    const int lines_each = total_lines / threads;
    temp_dir run;
    ASSERT_EQ(1, file.open_bounded(run.file("run.txt").c_str(), bound));
    std::vector<std::vector<bool>> written(threads, std::vector<bool>(lines_each));
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
      writers.emplace_back([&, t] {
        for (int i = 0; i < lines_each; ++i) {
          char head[32];
          snprintf(head, sizeof head, "%d %04d ", t, i);
          const std::string line = head + std::string(1000 - strlen(head) - 1, 'n') + "\n";
          written[t][i] = file.write(line.c_str()) == 1;
        }
      });
    for (auto& w : writers)
      w.join();
    file.close();
    std::vector<std::vector<int>> found(threads, std::vector<int>(lines_each));
    for (const std::string& name : {std::string("run.txt"), std::string("run.old.txt")}) {
      std::string text = read_file(run.file(name));
      if (text.compare(0, note.size(), note) == 0)
        text.erase(0, note.size());
      for (size_t at = 0; at < text.size(); at += 1000) {
        int t = -1, i = -1;
        ASSERT_EQ(2, sscanf(text.c_str() + at, "%d %d ", &t, &i)) << name << " at " << at;
        ASSERT_TRUE(t >= 0 && t < threads && i >= 0 && i < lines_each) << name << " at " << at;
        ASSERT_EQ('\n', text[at + 999]) << "a line split or cut, " << name << " at " << at;
        ++found[t][i];
      }
    }
    ASSERT_NE(note, read_file(run.file("run.old.txt")).substr(0, note.size())) << "more than one move";
    int dropped = 0;
    for (int t = 0; t < threads; ++t)
      for (int i = 0; i < lines_each; ++i) {
        EXPECT_EQ(written[t][i] ? 1 : 0, found[t][i]) << "line " << t << " " << i;
        dropped += written[t][i] ? 0 : 1;
      }
    if (threads == 1) {
      EXPECT_EQ(0, dropped);
    }
  }
}

// A link at the logfile's name is never followed: the open fails, and the
// file it names stays as it was or is never made.
TEST_F(signal_safe_logfile, OpenRefusesALinkAtTheLogfilesName)
{
  ASSERT_TRUE(write_file(dir.file("precious.txt"), "precious"));
  ASSERT_EQ(0, symlink(dir.file("precious.txt").c_str(), dir.file("to-file.txt").c_str()));
  ASSERT_EQ(0, symlink(dir.file("made.txt").c_str(), dir.file("dangling.txt").c_str()));
  for (const char* name : {"to-file.txt", "dangling.txt"}) {
    EXPECT_EQ(0, file.open_bounded(dir.file(name).c_str(), 4096)) << name;
    EXPECT_EQ(-1, file.fd.load()) << name;
  }
  EXPECT_EQ("precious", read_file(dir.file("precious.txt")));
  struct stat st;
  EXPECT_NE(0, lstat(dir.file("made.txt").c_str(), &st));
}

// Opening a FIFO for writing waits for a reader unless told not to: the
// logfile's open returns at once, and the FIFO is left unread.
TEST_F(signal_safe_logfile, OpenOfAFifoWithoutAReaderDoesNotWait)
{
  const std::string path = dir.file("fifo.txt");
  ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
  EXPECT_EQ(0, exit_code_of_bounded_forked_call([&] {
    vorn_signal_safe_logfile own;
    return own.open_bounded(path.c_str(), 4096) == 0 ? 0 : 1;
  })) << "-1: the open waited for a reader";
}

// A FIFO at the logfile's name that another process holds open and never
// reads: the open is refused, so the writer cannot fill the pipe and then
// wait in a write for good (64 KiB is a pipe's usual size; four times that
// is written here). Whether or not the file is to keep a bound.
TEST_F(signal_safe_logfile, AFifoHeldOpenByAReaderThatNeverReadsIsRefused)
{
  const std::string path = dir.file("fifo.txt");
  ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (const bool bounded : {false, true}) {
    SCOPED_TRACE(bounded ? "open_bounded" : "open_append");
    EXPECT_EQ(0, exit_code_of_bounded_forked_call([&] {
      vorn_signal_safe_logfile own;
      const int opened = bounded ? own.open_bounded(path.c_str(), 16 * 1024 * 1024) : own.open_append(path.c_str());
      const std::string line = std::string(1023, 'F') + "\n";
      for (int i = 0; i < 256; ++i)
        own.write(line.c_str());
      return opened;
    })) << "1: the FIFO was opened; -1: a write waited on its full pipe";
  }
  close(reader);
}

// The open that starts a new file after a move meets a FIFO at the log's
// name, held open by a process that never reads. Someone could plant it
// between the move and the open; here one FIFO takes both the log's name
// and its previous name (two links), so the move's rename, from one link of
// a file onto another, succeeds without changing anything and the open
// after it meets the FIFO for certain. The open is refused: the lines after
// the move are dropped, none goes into the pipe, and no write waits on it.
// The child's exit code: 0 when some writes were refused, 1 when all were
// taken, 3 when the set-up failed (-1: a write waited on the full pipe).
TEST_F(signal_safe_logfile, TheOpenAfterAMoveRefusesAFifoAtTheLogsName)
{
  const int64_t bound = 256 * 1024;
  const std::string path = dir.file("run.txt");
  const std::string previous = dir.file("run.old.txt");
  const std::string put_aside = dir.file("put-aside.txt");
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string line = std::string(1023, 'M') + "\n";
  const int lines = 512;  // twice the bound: the move comes, and then four pipes' worth
  EXPECT_EQ(0, exit_code_of_bounded_forked_call([&] {
    vorn_signal_safe_logfile own;
    if (own.open_bounded(path.c_str(), bound) != 1)
      return 3;
    // The descriptor's file is put aside under another name; the FIFO
    // takes the log's names.
    if (rename(path.c_str(), put_aside.c_str()) != 0 || link(fifo.c_str(), path.c_str()) != 0 ||
        link(fifo.c_str(), previous.c_str()) != 0)
      return 3;
    int taken = 0;
    for (int i = 0; i < lines; ++i)
      taken += own.write(line.c_str());
    return taken < lines ? 0 : 1;
  })) << "1: the FIFO was opened; -1: a write waited on its full pipe";
  char byte;
  // Nobody writes to it any more: an empty pipe reads as its end.
  EXPECT_EQ(0, read(reader, &byte, 1)) << "log text went into the FIFO";
  close(reader);
  // The move happened: the lines before it are whole in the file that was
  // put aside, more than half the bound of them and no more than the bound.
  const std::string before = read_file(put_aside);
  EXPECT_EQ(0u, before.size() % line.size());
  EXPECT_GT(static_cast<int64_t>(before.size()), bound / 2);
  EXPECT_LE(static_cast<int64_t>(before.size()), bound);
  struct stat st;
  ASSERT_EQ(0, lstat(path.c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A directory at the previous name: the move cannot happen, so the file is
// cut to nothing where it is, and its new first line says what was lost.
// The directory is left as it was.
TEST_F(signal_safe_logfile, ADirectoryAtThePreviousNameCutsTheFileWithANote)
{
  const int64_t bound = 256 * 1024;
  const std::string path = dir.file("run.txt");
  ASSERT_EQ(0, mkdir(dir.file("run.old.txt").c_str(), 0700));
  ASSERT_TRUE(write_file(dir.file("run.old.txt/kept"), "kept"));
  ASSERT_EQ(1, file.open_bounded(path.c_str(), bound));
  const std::string line = std::string(1023, 'L') + "\n";
  struct stat st;
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(1, file.write(line.c_str()));
    ASSERT_EQ(0, stat(path.c_str(), &st));
    ASSERT_LE(st.st_size, bound);
  }
  const std::string note = "Logfile reached its bound of 262144 bytes; the lines before these are lost: they could "
                           "not be moved to 'run.old.txt'.\n";
  const std::string text = read_file(path);
  ASSERT_EQ(0u, text.find(note)) << text.substr(0, 200);
  EXPECT_EQ(0u, (text.size() - note.size()) % line.size());
  EXPECT_LT(text.size(), 300 * line.size());
  ASSERT_EQ(0, lstat(dir.file("run.old.txt").c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ("kept", read_file(dir.file("run.old.txt/kept")));
}

// A capped file may be a person's own: whatever its size and whatever is
// beside it, it is only appended to. Past the cap the lines are dropped,
// and one line says so; the file is never moved, cut or removed, and the
// previous name's file or folder is left as it was.
TEST_F(signal_safe_logfile, ACappedFileIsOnlyAppendedTo)
{
  const int64_t cap = 64 * 1024;
  const std::string users = std::string(3 * 64 * 1024, 'u') + "\n";  // past the cap already
  const std::string line = std::string(1023, 'L') + "\n";
  const std::string note = "Logfile reached its bound of 65536 bytes written; the lines after this one are dropped.\n";
  enum beside { NOTHING, A_FILE, A_FOLDER };
  for (const beside at_previous : {NOTHING, A_FILE, A_FOLDER}) {
    SCOPED_TRACE(at_previous);
    temp_dir run;
    const std::string path = run.file("notes.log");
    const std::string previous = run.file("notes.old.log");
    ASSERT_TRUE(write_file(path, users));
    if (at_previous == A_FILE) {
      ASSERT_TRUE(write_file(previous, "the user's older notes"));
    }
    if (at_previous == A_FOLDER) {
      ASSERT_EQ(0, mkdir(previous.c_str(), 0700));
    }
    struct stat before;
    ASSERT_EQ(0, stat(path.c_str(), &before));
    ASSERT_EQ(1, file.open_capped(path.c_str(), cap));
    int written = 0;
    for (int i = 0; i < 100; ++i)
      written += file.write(line.c_str());
    EXPECT_EQ(64, written);
    file.close();
    struct stat after;
    ASSERT_EQ(0, stat(path.c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino);
    std::string expected = users;
    for (int i = 0; i < 64; ++i)
      expected += line;
    EXPECT_EQ(expected + note, read_file(path));
    struct stat st;
    if (at_previous == NOTHING) {
      EXPECT_NE(0, lstat(previous.c_str(), &st));
    }
    if (at_previous == A_FILE) {
      EXPECT_EQ("the user's older notes", read_file(previous));
    }
    if (at_previous == A_FOLDER) {
      EXPECT_TRUE(lstat(previous.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    }
  }
}

// Writers on several threads together add no more than the cap, and the
// line that says so is written once.
TEST_F(signal_safe_logfile, ACappedFileKeepsItsCapWhileThreadsWrite)
{
  const int64_t cap = 256 * 1024;
  const std::string path = dir.file("run.txt");
  ASSERT_EQ(1, file.open_capped(path.c_str(), cap));
  const std::string line = std::string(999, 'W') + "\n";
  std::atomic<int> written{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < 200; ++i)
        written += file.write(line.c_str());
    });
  for (auto& t : writers)
    t.join();
  file.close();
  const std::string text = read_file(path);
  const std::string note = "Logfile reached its bound of 262144 bytes written; the lines after this one are dropped.\n";
  EXPECT_EQ(262, written.load());
  EXPECT_EQ(262 * line.size() + note.size(), text.size());
  EXPECT_EQ(1, occurrences(text, note));
}

// After open_append or close, a file opened at the same name again with
// open_append grows past the old bound without a move.
TEST_F(signal_safe_logfile, OpenAppendAndCloseEndTheBound)
{
  const std::string path = dir.file("run.txt");
  const std::string line = std::string(1023, 'L') + "\n";
  for (const char* ending : {"open_append", "close"}) {
    SCOPED_TRACE(ending);
    unlink(path.c_str());  // the other case's file
    ASSERT_EQ(1, file.open_bounded(path.c_str(), 4096));
    EXPECT_EQ(4096, file.size_limit.load());
    if (std::string(ending) == "close") {
      file.close();
      EXPECT_EQ(-1, file.fd.load());
    } else {
      ASSERT_EQ(1, file.open_append(path.c_str()));
    }
    EXPECT_EQ(0, file.size_limit.load());
    EXPECT_EQ(-1, file.directory_fd);
    // Written through another open_append: only a bound left over would move it.
    ASSERT_EQ(1, file.open_append(path.c_str()));
    for (int i = 0; i < 10; ++i)
      ASSERT_EQ(1, file.write(line.c_str()));
    struct stat st;
    EXPECT_NE(0, stat(dir.file("run.old.txt").c_str(), &st));
    EXPECT_EQ(10240u, read_file(path).size());
  }
}

}  // namespace
