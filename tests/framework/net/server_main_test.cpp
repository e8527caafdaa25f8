/*
 * Tests the server main loop driven by a fake clock. The `booted_server_main` fixture starts the
 * recording hooks and boots the server. It then puts back the signal dispositions and file mask
 * the boot changed. Tests run single iterations and compare which hooks ran, and in which section,
 * against expected lists. They cover per-second and stall timing, calls queued from other threads,
 * the guard against nested iterations, where socket passes fall within an iteration, and the "did
 * work" flag. They also cover the shutdown result, the self-run loop, a boot whose TLS set-up
 * fails, and the time text helpers.
 */
#include "fake_server_clock.h"
#include "idle_connection_socket.h"
#include "log_capture.h"
#include "recording_hooks.h"
#include "vorn_event.h"
#include "vorn_listening_socket.h"
#include "vorn_server_main.h"
#include "vorn_server_socket_writeable.h"
#include "wait_until.h"
#include "vorn_server_signals.h"
#include "vorn_ssl_context.h"

#include <gtest/gtest.h>

#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace {

using names = std::vector<std::string>;

// Microseconds, so a 20 ms step stays in the same clock second, while a 1000 ms step reaches the
// next one.
const int64_t start_time = 1700000000LL * 1000000 + 100000;  // .1 s into a second

// Boots the server main on a fake clock and puts back the signal
// dispositions and file-creation mask the boot changed, so that the test
// program keeps its own (death tests need their SIGCHLD untouched).
class booted_server_main : public ::testing::Test {
protected:
  booted_server_main() : clock(start_time) {}

  void SetUp() override
  {
    // Saves each boot signal's disposition. The `umask(0)` then `umask(saved_mask)` pair reads the
    // current mask without changing it.
    for (int signal_number : boot_signals)
      sigaction(signal_number, nullptr, &saved[signal_number]);
    saved_mask = umask(0);
    umask(saved_mask);
    recording_hooks::start();
    ASSERT_EQ(1, vorn_server_main_boot(0, nullptr));
    // `umask` returns the mask it replaces, which is the one the boot set, while putting back the
    // test program's mask.
    boot_mask = umask(saved_mask);
    restore_signals();
  }

  void TearDown() override
  {
    recording_hooks::stop();
    restore_signals();
  }

  void restore_signals()
  {
    for (int signal_number : boot_signals)
      sigaction(signal_number, &saved[signal_number], nullptr);
  }

  // Runs one iteration and returns the hooks it called.
  names iterate()
  {
    // Cleared first so the result holds only this iteration's hooks.
    recording_hooks::calls.clear();
    vorn_server_main_loop_once();
    return recording_hooks::hook_names();
  }

  static constexpr int boot_signals[] = {SIGPIPE, SIGHUP,  SIGCHLD, SIGSEGV, SIGALRM, SIGFPE,
                                         SIGINT,  SIGQUIT, SIGABRT, SIGTERM, SIGBUS};
  // Indexed by signal number, which is why it has NSIG slots.
  struct sigaction saved[NSIG];
  mode_t saved_mask = 0;
  mode_t boot_mask = 0;
  fake_server_clock clock;
};

const names quiet_iteration = {"loop_start", "after_input", "stall_select"};
const names second_iteration = {"loop_start", "after_input", "second_tick", "stall_select"};

TEST_F(booted_server_main, BootCallsItsHooksInOrderAndSetsTheMask)
{
  ASSERT_EQ(2u, recording_hooks::calls.size());
  EXPECT_EQ("pre_startup", recording_hooks::calls[0].hook);
  EXPECT_EQ("server_main_pre_startup", recording_hooks::calls[0].section);
  EXPECT_EQ("startup", recording_hooks::calls[1].hook);
  EXPECT_EQ("server_main_startup", recording_hooks::calls[1].section);
  // The boot leaves octal mask 037, which strips group write and all access for others.
  EXPECT_EQ(037u, boot_mask);
  EXPECT_EQ(1, server_main_is_running());
}

TEST_F(booted_server_main, OneIterationRunsItsStepsInOrder)
{
  // The first iteration, 20 ms in, stays in the boot's second, and its hooks are cleared; the next
  // 1000 ms step crosses a second so the per-second hook also runs.
  clock.advance_ms(20);
  vorn_server_main_loop_once();
  recording_hooks::calls.clear();
  clock.advance_ms(1000);
  vorn_server_main_loop_once();
  std::vector<recording_hooks::record> expected = {
      {"loop_start", "main loop start"},
      {"after_input", "player command parsing"},
      {"second_tick", "player command parsing"},
      {"stall_select", "stall select"},
  };
  ASSERT_EQ(expected.size(), recording_hooks::calls.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].hook, recording_hooks::calls[i].hook) << i;
    EXPECT_EQ(expected[i].section, recording_hooks::calls[i].section) << i;
  }
  // After the iteration, the section left set is "server reap children", a step after the stall
  // select.
  EXPECT_STREQ("server reap children", get_server_main_section());
}

TEST_F(booted_server_main, AnIterationCalledFromInsideAnIterationDoesNothing)
{
  // As when a callback runs a nested event loop whose timer ticks again:
  // an inner read pass could destroy a socket whose callback is on the stack.
  clock.advance_ms(20);
  log_capture log;
  // Two nested calls from inside one iteration check that the error is logged once and that
  // neither call runs the loop.
  recording_hooks::on_loop_start = [] {
    vorn_server_main_loop_once();
    vorn_server_main_loop_once();
  };
  EXPECT_EQ(quiet_iteration, iterate());
  const std::string line =
      "Error in vorn_server_main_loop_once(), called from inside an iteration; the call is ignored.";
  std::string text = log.text();
  size_t first = text.find(line);
  ASSERT_NE(std::string::npos, first) << text;
  EXPECT_EQ(std::string::npos, text.find(line, first + 1)) << "said once, not for every nested call";
  recording_hooks::on_loop_start = nullptr;
  EXPECT_EQ(quiet_iteration, iterate()) << "the next iteration runs normally";
}

TEST_F(booted_server_main, PerSecondWorkRunsOncePerClockSecond)
{
  struct step {
    int64_t advance_ms;
    names hooks;
    const char* lag_line;  // null: no lag line may appear
  };
  const step steps[] = {
      {20, quiet_iteration, nullptr},  // same second as the boot
      {1000, second_iteration, nullptr},  // exactly one second later
      {5000, second_iteration, "Server main loop lag detect - time skip of 5 seconds."},
      {20, quiet_iteration, nullptr},  // same second again after the resync
      {-3000, second_iteration, "Server main loop lag detect - time skip of -3 seconds."},
      {20, quiet_iteration, nullptr},
      {960, second_iteration, nullptr},  // crosses into the next second
  };
  for (const step& s : steps) {
    log_capture log;
    clock.advance_ms(s.advance_ms);
    EXPECT_EQ(s.hooks, iterate()) << "advance " << s.advance_ms;
    if (s.lag_line)
      EXPECT_TRUE(log.contains(s.lag_line)) << log.text();
    else
      EXPECT_FALSE(log.contains("lag detect")) << log.text();
  }
}

TEST_F(booted_server_main, StallsOverOneSecondReachTheStallHook)
{
  clock.advance_ms(20);
  iterate();
  // A 999 ms gap gives no report, a 1500 ms gap reports 1.5, and a step back of 2000 ms reports
  // -2.0, so backward jumps are reported too.
  clock.advance_ms(999);
  iterate();
  EXPECT_TRUE(recording_hooks::stall_reports.empty());
  clock.advance_ms(1500);
  iterate();
  ASSERT_EQ(1u, recording_hooks::stall_reports.size());
  EXPECT_NEAR(1.5, recording_hooks::stall_reports[0], 1e-6);
  clock.advance_ms(-2000);
  iterate();
  ASSERT_EQ(2u, recording_hooks::stall_reports.size());
  EXPECT_NEAR(-2.0, recording_hooks::stall_reports[1], 1e-6);
}

void record_queued_call() { recording_hooks::calls.push_back({"queued_call", get_server_main_section()}); }

TEST_F(booted_server_main, QueuedCallsRunInsideTheIterationAfterTheInputPass)
{
  // The thread is joined before the iteration, so the call is already queued when the loop looks
  // for it.
  std::thread other([] { queue_main_thread_call(new vorn_event_null(record_queued_call), 0); });
  other.join();
  clock.advance_ms(20);
  EXPECT_EQ((names{"loop_start", "after_input", "queued_call", "stall_select"}), iterate());
  EXPECT_EQ("player command parsing", recording_hooks::calls[2].section);
  EXPECT_EQ(quiet_iteration, iterate()) << "runs once only";
}

// A connection socket that notes, like the hooks do, each call the socket
// world's passes make on it, with the section it came in.
class noting_socket : public idle_connection_socket {
public:
  // Only noting sockets record calls; the listener makes its accepted sockets non-noting, so only
  // the client's calls appear.
  explicit noting_socket(bool noting) : noting(noting) {}
  const char* get_socket_name() const override { return "noting"; }
  void process_input() override { note("socket_input"); }
  void second_tick() override { note("socket_second"); }
  void read_connected_data() override
  {
    idle_connection_socket::read_connected_data();
    note("socket_read");
  }
  void write_fd() override
  {
    note("socket_write");
    // The write is noted before it is handed on, so the record keeps pass order even if the write
    // changes the socket.
    vorn_server_socket_writeable::write_fd();
  }

private:
  void note(const char* what)
  {
    if (noting && recording_hooks::recording)
      recording_hooks::calls.push_back({what, get_server_main_section()});
  }
  bool noting;
};

class accepting_listener : public vorn_listening_socket {
public:
  const char* get_socket_name() const override { return "accepting"; }
  const char* get_socket_type() const override { return "test"; }
  vorn_server_socket_writeable* create_accepted_socket() override
  {
    accepted = new noting_socket(false);
    return accepted;
  }
  noting_socket* accepted = nullptr;
};

// A listener and a client socket connected to it through the main loop, and
// a byte sent to the client that its next read pass will find.
struct connected_pair {
  accepting_listener* listener = nullptr;
  noting_socket* client = nullptr;

  void connect(bool noting)
  {
    listener = new accepting_listener;
    ASSERT_EQ(1, listener->open_listener("127.0.0.1", 0));
    client = new noting_socket(noting);
    ASSERT_EQ(1, client->start_connection("127.0.0.1", listener->bound_port()));
    // Runs real iterations until both ends report connected.
    ASSERT_TRUE(wait_until([&] {
      vorn_server_main_loop_once();
      return listener->accepted && listener->accepted->state == VORN_STATE_CONNECTED &&
             client->state == VORN_STATE_CONNECTED;
    }));
  }

  void send_a_byte_to_the_client()
  {
    // Writes on the accepted socket's raw descriptor. A zero-timeout `select` then polls until the
    // byte is readable on the client, so the next read pass is sure to find it.
    ASSERT_EQ(1, write(listener->accepted->descriptor.descriptor, "x", 1));
    ASSERT_TRUE(wait_until([&] {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(client->descriptor.descriptor, &readable);
      timeval none = {0, 0};
      return select(client->descriptor.descriptor + 1, &readable, nullptr, nullptr, &none) == 1;
    }));
  }
};

TEST_F(booted_server_main, SocketPassesRunInTheirStepsOfTheIteration)
{
  connected_pair pair;
  ASSERT_NO_FATAL_FAILURE(pair.connect(true));
  accepting_listener* listener = pair.listener;
  noting_socket* client = pair.client;
  ASSERT_NO_FATAL_FAILURE(pair.send_a_byte_to_the_client());

  clock.advance_ms(1000);
  iterate();
  std::vector<recording_hooks::record> expected = {
      {"loop_start", "main loop start"},
      {"socket_read", "read sockets"},
      {"socket_input", "player command parsing"},
      {"after_input", "player command parsing"},
      {"socket_second", "player command parsing"},
      {"second_tick", "player command parsing"},
      {"socket_write", "write sockets"},
      {"stall_select", "stall select"},
  };
  ASSERT_EQ(expected.size(), recording_hooks::calls.size()) << ::testing::PrintToString(
      recording_hooks::hook_names());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].hook, recording_hooks::calls[i].hook) << i;
    EXPECT_EQ(expected[i].section, recording_hooks::calls[i].section) << i;
  }

  // Fails both sockets and stops listening with recording off, and two further iterations let the
  // closes finish.
  client->transport_failed("test over");
  listener->accepted->transport_failed("test over");
  listener->stop_listening();
  recording_hooks::stop();
  iterate();
  iterate();
}

// An application may skip work after an iteration that only looked; every
// kind of work turns that off: bytes read, the per-second step, a queued call.
TEST_F(booted_server_main, AnIterationTellsWhetherItDidMoreThanLook)
{
  connected_pair pair;
  ASSERT_NO_FATAL_FAILURE(pair.connect(false));
  accepting_listener* listener = pair.listener;
  noting_socket* client = pair.client;
  // Connected both ways, nothing to read or write: the next iterations look only.
  vorn_server_main_loop_once();
  vorn_server_main_loop_once();
  EXPECT_EQ(0, vorn_server_main_last_iteration_worked());

  ASSERT_NO_FATAL_FAILURE(pair.send_a_byte_to_the_client());
  vorn_server_main_loop_once();
  EXPECT_EQ(1, vorn_server_main_last_iteration_worked()) << "a read";
  vorn_server_main_loop_once();
  EXPECT_EQ(0, vorn_server_main_last_iteration_worked());

  clock.advance_ms(1000);
  vorn_server_main_loop_once();
  EXPECT_EQ(1, vorn_server_main_last_iteration_worked()) << "the per-second step";
  vorn_server_main_loop_once();
  EXPECT_EQ(0, vorn_server_main_last_iteration_worked());

  struct nothing : vorn_event_base {
    void fire() override {}
  };
  queue_main_thread_call(new nothing, 0);
  vorn_server_main_loop_once();
  EXPECT_EQ(1, vorn_server_main_last_iteration_worked()) << "a queued call";

  // A socket that is closing also counts as work for that iteration.
  client->transport_failed("test over");
  vorn_server_main_loop_once();
  EXPECT_EQ(1, vorn_server_main_last_iteration_worked()) << "a closing socket";
  listener->accepted->transport_failed("test over");
  listener->stop_listening();
  vorn_server_main_loop_once();
  vorn_server_main_loop_once();
}

TEST_F(booted_server_main, ShutdownReturnsTheShutdownHooksResult)
{
  // Each value, including 0 and 7, comes back unchanged from `vorn_server_main_shutdown`.
  for (int result : {1, 0, 7}) {
    recording_hooks::shutdown_result = result;
    EXPECT_EQ(result, vorn_server_main_shutdown());
  }
}

int iterations_until_exit = 0;

TEST_F(booted_server_main, OwnLoopRunsUntilExitIsRequested)
{
  restore_signals();
  iterations_until_exit = 3;
  // Restarting the recording drops the fixture boot's calls, so only the second boot's hooks are
  // counted.
  recording_hooks::start();
  recording_hooks::shutdown_result = 5;
  // Exit is requested at the start of the third iteration. That iteration still completes, so
  // three stall selects run, and then the shutdown hook runs last and returns 5.
  recording_hooks::on_loop_start = [] {
    if (--iterations_until_exit == 0)
      server_main_request_exit();
  };
  // vorn_server_main boots again; the fixture puts the signals back after.
  EXPECT_EQ(5, vorn_server_main(0, nullptr));
  restore_signals();
  // The second boot set the mask again, so the test program's mask is put back here.
  umask(saved_mask);
  names hooks = recording_hooks::hook_names();
  EXPECT_EQ(3, std::count(hooks.begin(), hooks.end(), "stall_select"));
  EXPECT_EQ("shutdown", hooks.back());
  EXPECT_EQ(0, server_main_is_running());
}

TEST(server_main_boot, FailedTlsSetUpRefusesToStartAndInstallsNoHandler)
{
  // In a child: the failed set-up leaves its half-made TLS context behind.
  GTEST_FLAG_SET(death_test_style, "fast");
  // The child's exit code is a bit set: 1 for a wrong result, 2 for hooks other than pre_startup
  // alone, 4 for an installed SIGSEGV handler, 8 for still running, and 16 for a missing log line.
  // Exit 0 means every check held.
  EXPECT_EXIT(
      {
        int failures = 0;
        {
          // Gone before _exit, which runs no destructor: its log file with it.
          log_capture log;
          recording_hooks::start();
          vorn_ssl_add_server_private_key_file("/nonexistent/tavlin/key.pem");
          int result = vorn_server_main(0, nullptr);
          struct sigaction segv;
          sigaction(SIGSEGV, nullptr, &segv);
          failures = (result == 1 ? 0 : 1) | (recording_hooks::hook_names() == names{"pre_startup"} ? 0 : 2) |
                     (segv.sa_handler != segv_signal_handler ? 0 : 4) | (server_main_is_running() == 0 ? 0 : 8) |
                     (log.contains("Boot failed, SSL startup is broken.\n") ? 0 : 16);
        }
        _exit(failures);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(server_main_time_text, TimestampAndFieldsFollowTheClockInLocalTime)
{
  // Fixing TZ to UTC makes the local-time fields independent of the machine's zone.
  setenv("TZ", "UTC", 1);
  tzset();
  fake_server_clock clock(1709380805LL * 1000000);  // 2024-03-02 12:00:05 UTC
  char stamp[VORN_TIMESTAMP_SIZE];
  format_timestamp(stamp);
  EXPECT_STREQ("20240302120005", stamp);
  EXPECT_EQ(2024, get_current_year());
  EXPECT_EQ(3, get_current_month());
  EXPECT_EQ(2, get_current_day());
  EXPECT_EQ(12, get_current_hour());
  char text[VORN_TIME_TEXT_SIZE];
  format_ctime_text(text);
  EXPECT_STREQ("Sat Mar  2 12:00:05 2024", text);
}

TEST(server_main_time_text, CtimeFailureGivesFixedText)
{
  fake_server_clock clock(INT64_MAX / 2);  // a year no ctime can print
  char text[VORN_TIME_TEXT_SIZE];
  format_ctime_text(text);
  EXPECT_STREQ("ctime_s() failed", text);
}

// The last-time text is made once per second of the clock: within a second it
// stays, at the next second (or a step back) it names the new time.
TEST(server_main_time_text, LastTimeTextFollowsTheClocksSecond)
{
  setenv("TZ", "UTC", 1);
  tzset();
  fake_server_clock clock(1709380805LL * 1000000);  // 2024-03-02 12:00:05 UTC
  refresh_last_time_text();
  EXPECT_STREQ("Sat Mar  2 12:00:05 2024", get_last_time_text());
  // 999 ms stays within the same second, so the text is kept; the next 1 ms reaches the next
  // second and the text changes.
  clock.advance_ms(999);
  update_server_time();
  refresh_last_time_text();
  EXPECT_STREQ("Sat Mar  2 12:00:05 2024", get_last_time_text());
  clock.advance_ms(1);
  update_server_time();
  refresh_last_time_text();
  EXPECT_STREQ("Sat Mar  2 12:00:06 2024", get_last_time_text());
  // Setting the clock back to an earlier second also renews the text.
  clock.set_useconds(1709380800LL * 1000000);
  update_server_time();
  refresh_last_time_text();
  EXPECT_STREQ("Sat Mar  2 12:00:00 2024", get_last_time_text());
}

}  // namespace
