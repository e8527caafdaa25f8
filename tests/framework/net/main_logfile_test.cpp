/*
 * Tests the main logfile. It covers where lines go before and after opening, the fallback to
 * standard output, the abort flag, adopting an already open logfile, and the stack backtrace dump.
 * The fixture pins TZ to UTC and a fixed clock so timestamps are predictable. It calls
 * main_logfile_forget before and after each test so no test sees another's logfile.
 * record_boot_time runs after the clock is fixed, so get_boot_time_text matches it.
 */
#include "fake_server_clock.h"
#include "stdout_capture.h"
#include "temp_dir.h"
#include "vorn_main_logfile.h"
#include "vorn_signal_safe_logfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

class main_logfile : public ::testing::Test {
protected:
  main_logfile() : clock(1709380805LL * 1000000) {}  // 2024-03-02 12:00:05 UTC

  void SetUp() override
  {
    // tzset makes the C library reread TZ, so local-time formatting uses UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    main_logfile_forget();
    record_boot_time();
  }
  void TearDown() override { main_logfile_forget(); }

  fake_server_clock clock;
  temp_dir dir;
};

TEST_F(main_logfile, WithoutLogfileLinesGoToStandardOutputWithWarning)
{
  // With no logfile, line calls get a warning prefix and a timestamp. Write calls print bare text,
  // a null string as "(null)", an integer in decimal and a pointer in hex.
  stdout_capture out;
  main_logfile_line("x");
  // Only the second argument is printed here, whereas an open file joins both parts with a space.
  main_logfile_line2("prefix", "y");
  main_logfile_write("plain ");
  main_logfile_write(nullptr);
  main_logfile_write_int(-42);
  main_logfile_write_pointer(reinterpret_cast<void*>(0xbeef));
  EXPECT_EQ(
      "(warning, main logfile not yet opened) 20240302120005: x\n"
      "(warning, main logfile not yet opened) 20240302120005: y\n"
      "plain (null)-420xbeef",
      out.text());
  EXPECT_EQ(0, main_logfile_is_open());
}

TEST_F(main_logfile, OpenedFileStartsWithBanner)
{
  std::string path = dir.file("main.log");
  {
    stdout_capture out;
    // The second argument is the abort flag; a successful open prints nothing to standard output.
    EXPECT_EQ(1, vorn_server_main_open_logfile(path.c_str(), 1));
    EXPECT_EQ("", out.text());
  }
  EXPECT_EQ(1, main_logfile_is_open());
  EXPECT_EQ(0, main_logfile_uses_stdout());
  main_logfile_line("hello");
  main_logfile_line2("pre", "fix");
  main_logfile_write_int(7);
  // The file starts with a blank line and the banner with the boot time, then the timestamped
  // lines; write_int adds no newline.
  EXPECT_EQ(std::string("\nVorn server main logfile opened on ") + get_boot_time_text() +
                "\n20240302120005: hello\n20240302120005: pre fix\n7",
            read_file(path));
  EXPECT_STREQ("Sat Mar  2 12:00:05 2024", get_boot_time_text());
}

TEST_F(main_logfile, UnwritablePathFallsBackToStandardOutput)
{
  // A plain file used as a directory makes the path impossible to open.
  write_file(dir.file("not_a_dir"), "");
  std::string path = dir.file("not_a_dir/main.log");
  stdout_capture out;
  // With the abort flag off, a failed open still returns 1 but switches to standard output.
  EXPECT_EQ(1, vorn_server_main_open_logfile(path.c_str(), 0));
  EXPECT_EQ(1, main_logfile_uses_stdout());
  std::string text = out.text();
  EXPECT_NE(std::string::npos,
            text.find("\nUnable to open main logfile '" + path +
                      "', attempting to use standard out.\n"))
      << text;
  EXPECT_NE(std::string::npos, text.find("\nVorn server main logfile opened on ")) << text;
  EXPECT_NE(std::string::npos, text.find("Main logfile falling back to stdout/printf.\n")) << text;
}

TEST_F(main_logfile, AbortFlagEndsTheProcessWithStatusZero)
{
  // exit() runs static destructors: a re-executed child keeps them from
  // removing temporary directories that belong to the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  write_file(dir.file("not_a_dir"), "");
  std::string path = dir.file("not_a_dir/main.log");
  // With the abort flag on, both an unopenable path and a null path end the process with status 0,
  // each checked in a child.
  EXPECT_EXIT(vorn_server_main_open_logfile(path.c_str(), 1), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(vorn_server_main_open_logfile(nullptr, 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(main_logfile, WithoutPathStandardOutputIsUsed)
{
  stdout_capture out;
  EXPECT_EQ(1, vorn_server_main_open_logfile(nullptr, 0));
  EXPECT_EQ(1, main_logfile_uses_stdout());
  main_logfile_line("z");
  std::string text = out.text();
  EXPECT_NE(std::string::npos, text.find("\nNo filename given, assuming use of standard out.\n"));
  EXPECT_NE(std::string::npos, text.find("\n20240302120005: z\n")) << text;
}

TEST_F(main_logfile, AdoptingALogfileReplacesTheOpenOne)
{
  std::string first = dir.file("first.log");
  std::string second = dir.file("second.log");
  vorn_server_main_open_logfile(first.c_str(), 0);
  {
    stdout_capture out;
    // Adoption errors go into the currently open logfile, not to standard output.
    vorn_server_main_use_open_logfile(nullptr);
    EXPECT_EQ(std::string::npos, out.text().find("null pointer"));
  }
  EXPECT_NE(std::string::npos,
            read_file(first).find("Error in vorn_server_main_use_open_logfile(), null pointer.\n"));
  auto* adopted = new vorn_signal_safe_logfile;
  ASSERT_EQ(1, adopted->open_append(second.c_str()));
  // The "file already open" error is logged to the first file, yet the later write lands in
  // second.log alone.
  vorn_server_main_use_open_logfile(adopted);
  main_logfile_write("after");
  EXPECT_NE(std::string::npos,
            read_file(first).find("Error in vorn_server_main_use_open_logfile(), file already open.\n"));
  EXPECT_EQ("after", read_file(second));
}

TEST_F(main_logfile, StackDumpWritesLastTimeAndOneLinePerFrame)
{
  std::string path = dir.file("dump.log");
  vorn_server_main_open_logfile(path.c_str(), 0);
  refresh_last_time_text();
  prepare_stack_backtrace();
  dump_stack_backtrace();
  std::string text = read_file(path);
  size_t start = text.find("\nLast Time: Sat Mar  2 12:00:05 2024\nStack backtrace:\n");
  ASSERT_NE(std::string::npos, start) << text;
  // 17 is the length of "Stack backtrace:\n", so frames starts at the first frame line.
  std::string frames = text.substr(text.find("Stack backtrace:\n") + 17);
  int lines = 0;
  size_t pos = 0;
  // Each line must end in a newline; a trailing fragment without one fails the assertion.
  while (pos < frames.size()) {
    size_t end = frames.find('\n', pos);
    ASSERT_NE(std::string::npos, end);
    // Every remaining line must begin with the 9 characters "Frame: 0x".
    EXPECT_EQ(0u, frames.compare(pos, 9, "Frame: 0x")) << frames.substr(pos, end - pos);
    ++lines;
    pos = end + 1;
  }
  EXPECT_GE(lines, 3);  // at least this test, gtest and main
}

}  // namespace
