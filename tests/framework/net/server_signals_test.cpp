#include "recording_hooks.h"
#include "temp_dir.h"
#include "vorn_server_signals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace {

// Each case runs in a death-test child: its standard output goes to a file
// that the parent reads once the child has ended.
class server_signals : public ::testing::Test {
protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

  std::string output_path() const { return dir.file("stdout.txt"); }

  void redirect_stdout() const
  {
    int fd = open(output_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
  }

  std::string output() const { return read_file(output_path()); }

  temp_dir dir;
};

struct fatal_signal_case {
  int signal_number;
  int raise_during_shutdown;  // 0: none
  int exit_status;
  const char* first_text;
  const char* last_text;
};

const fatal_signal_case fatal_signal_cases[] = {
    {SIGINT, 0, 6, "\nSignal 2 caught.  Exiting.\n", "\nShutting down.\n\n<signal shutdown 2>"},
    {SIGTERM, 0, 6, "\nSignal 15 caught.  Exiting.\n", "\nShutting down.\n\n<signal shutdown 15>"},
    {SIGHUP, 0, 6, "\nSignal 1 caught.  Exiting.\n", "<signal shutdown 1>"},
    {SIGQUIT, 0, 6, "\nSignal 3 caught.  Exiting.\n", "<signal shutdown 3>"},
    {SIGABRT, 0, 6, "\nSignal 6 caught.  Exiting.\n", "<signal shutdown 6>"},
    {SIGBUS, 0, 6, "\nSignal 7 caught.  Exiting.\n", "<signal shutdown 7>"},
    {SIGFPE, 0, 7, "\nFloating point or divide by zero exception trapped.  Strings are:\n",
     "\nShutting down.\n\n<signal shutdown 8>"},
    {SIGSEGV, 0, 2, "\nSegmentation Fault...  strings are:\n",
     "\nAttempting to gracefully shut down...\n\n<signal shutdown 11>"},
    {SIGSEGV, SIGSEGV, 3, "\nSecondary segmentation fault occurred...  strings are:\n",
     "\nShutting down...\n\n"},
};

TEST_F(server_signals, FatalSignalsWriteTheirReportAndExitWithTheirStatus)
{
  for (const fatal_signal_case& c : fatal_signal_cases) {
    SCOPED_TRACE(c.signal_number);
    SCOPED_TRACE(c.exit_status);
    EXPECT_EXIT(
        {
          redirect_stdout();
          // However the test program was started: one ignored stays so.
          signal(c.signal_number, SIG_DFL);
          install_server_signal_handlers();
          recording_hooks::raise_in_signal_shutdown = c.raise_during_shutdown;
          raise(c.signal_number);
        },
        ::testing::ExitedWithCode(c.exit_status), "");
    std::string text = output();
    EXPECT_NE(std::string::npos, text.find(c.first_text)) << text;
    EXPECT_NE(std::string::npos, text.find("<crash report>\nLast Time: ")) << text;
    EXPECT_NE(std::string::npos, text.find("Stack backtrace:\nFrame: 0x")) << text;
    ASSERT_GE(text.size(), strlen(c.last_text));
    EXPECT_EQ(c.last_text, text.substr(text.size() - strlen(c.last_text))) << text;
  }
}

const int stop_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// A stop sent from outside that the process was started ignoring (HUP under
// nohup, INT and QUIT in a script's background job) stays ignored; what the
// process brings on itself (ABRT, BUS) is reported all the same.
TEST_F(server_signals, AStopIgnoredAtBootStaysIgnoredAndAFaultIsReportedAllTheSame)
{
  struct ignored_case {
    int signal_number;
    int exit_status;  // 0: ignored
  };
  const ignored_case cases[] = {{SIGHUP, 0}, {SIGINT, 0}, {SIGQUIT, 0}, {SIGTERM, 0}, {SIGABRT, 6}, {SIGBUS, 6}};
  for (const ignored_case& c : cases) {
    SCOPED_TRACE(c.signal_number);
    EXPECT_EXIT(
        {
          redirect_stdout();
          signal(c.signal_number, SIG_IGN);
          install_server_signal_handlers();
          raise(c.signal_number);
          _exit(0);
        },
        ::testing::ExitedWithCode(c.exit_status), "");
    EXPECT_EQ(c.exit_status != 0, output().find(" caught.  Exiting.\n") != std::string::npos) << output();
  }
}

// A stop held back by the application and waiting while the handlers are
// put is kept: it reaches the report once let through.
TEST_F(server_signals, AStopWaitingHeldBackAtBootIsReportedOnceLetThrough)
{
  for (const int signal_number : stop_signals) {
    SCOPED_TRACE(signal_number);
    EXPECT_EXIT(
        {
          redirect_stdout();
          signal(signal_number, SIG_DFL);
          sigset_t held;
          sigemptyset(&held);
          sigaddset(&held, signal_number);
          sigprocmask(SIG_BLOCK, &held, nullptr);
          raise(signal_number);
          install_server_signal_handlers();
          sigprocmask(SIG_UNBLOCK, &held, nullptr);
          _exit(0);
        },
        ::testing::ExitedWithCode(6), "");
    EXPECT_NE(std::string::npos, output().find("\nSignal " + std::to_string(signal_number) + " caught.  Exiting.\n"))
        << output();
  }
}

TEST_F(server_signals, RealSegmentationFaultIsCaught)
{
  EXPECT_EXIT(
      {
        redirect_stdout();
        install_server_signal_handlers();
        // A page without access rights: a true fault, which no sanitizer
        // reports before the kernel does.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
      },
      ::testing::ExitedWithCode(2), "");
  EXPECT_NE(std::string::npos, output().find("Segmentation Fault...")) << output();
}

TEST_F(server_signals, WatchdogReportsLagAtTwoTicksAndEndsTheProcessAt120)
{
  // Ticks are delivered by calling the handler: each call re-arms a
  // one-second alarm that the next call replaces, so no real alarm fires.
  EXPECT_EXIT(
      {
        redirect_stdout();
        install_server_signal_handlers();
        for (int tick = 0; tick < 200; ++tick)
          alarm_watchdog_handler(SIGALRM);
      },
      ::testing::ExitedWithCode(4), "");
  std::string text = output();
  size_t lag = text.find("\nServer lag detected, strings are:\n<crash report>");
  size_t loop = text.find("\nInfinite loop detected, strings are:\n<crash report>");
  ASSERT_NE(std::string::npos, lag) << text;
  ASSERT_NE(std::string::npos, loop) << text;
  EXPECT_LT(lag, loop);
  EXPECT_EQ(std::string::npos, text.find("Server lag detected", lag + 2)) << "one lag report only";
  EXPECT_NE(std::string::npos,
            text.find("\nAttempting to gracefully shut down...\n\n<signal shutdown 14>"));
}

TEST_F(server_signals, ArmedWatchdogReArmsItselfAndReportsABlockedIteration)
{
  // A real one-second alarm and an "iteration" that never ends: the
  // watchdog re-arms itself each tick and reports the lag at the second.
  EXPECT_EXIT(
      {
        redirect_stdout();
        install_server_signal_handlers();
        recording_hooks::lag_detect_calls = 0;
        vorn_watchdog_counter = 0;
        alarm(1);
        while (recording_hooks::lag_detect_calls < 2)
          pause();
        alarm(0);
        _exit(vorn_watchdog_counter == 2 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  std::string text = output();
  EXPECT_NE(std::string::npos, text.find("\nServer lag detected, strings are:\n<crash report>"))
      << text;
}

TEST_F(server_signals, WatchdogCountsTicksSinceTheLastIterationAndCallsLagHook)
{
  EXPECT_EXIT(
      {
        redirect_stdout();
        install_server_signal_handlers();
        recording_hooks::lag_detect_calls = 0;
        for (int round = 0; round < 300; ++round) {
          vorn_watchdog_counter = 0;  // what every loop iteration does
          alarm_watchdog_handler(SIGALRM);
        }
        alarm(0);
        _exit(recording_hooks::lag_detect_calls == 300 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(std::string::npos, output().find("Server lag detected")) << output();
}

TEST_F(server_signals, AlarmDuringInfiniteLoopShutdownEndsWithStatusFive)
{
  EXPECT_EXIT(
      {
        redirect_stdout();
        install_server_signal_handlers();
        recording_hooks::raise_in_signal_shutdown = SIGALRM;
        for (int tick = 0; tick < 200; ++tick)
          alarm_watchdog_handler(SIGALRM);
      },
      ::testing::ExitedWithCode(5), "");
  std::string text = output();
  EXPECT_NE(std::string::npos,
            text.find("\nSecondary infinite loop detected, strings are:\n<crash report>"))
      << text;
  EXPECT_EQ("\nShutting down.\n\n", text.substr(text.size() - 17));
}

}  // namespace
