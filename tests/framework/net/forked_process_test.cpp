/*
 * Tests the forked-process slot table. The fixture installs the framework's SIGCHLD handler, and
 * start() forks through start_forked_process, with the child exiting with the result of a body.
 * Each test waits until an occupied slot's exit_code leaves -1, then calls reap_forked_processes
 * to log and free the slot. The tests cover the outcome lines for success, a nonzero code and a
 * signal death, refusals for a name in use and a full table, a burst of simultaneous exits, and a
 * child the table never held. TearDown kills and reaps whatever slots remain, so one test's
 * children cannot spill into the next.
 */
#include "log_capture.h"
#include "text_occurrences.h"
#include "stdout_capture.h"
#include "wait_until.h"
#include "vorn_forked_process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace {

// Installs the framework's SIGCHLD handler for one test and puts the test
// program's own disposition back afterwards (death tests wait for their
// children themselves).
class forked_processes : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The current disposition is saved before install_child_handler replaces it, so TearDown can
    // put back exactly what the test program had.
    sigaction(SIGCHLD, nullptr, &saved);
    install_child_handler();
  }

  void TearDown() override
  {
    // A slot still occupied here, for example after a failed ASSERT, may hold a child blocked on a
    // gate pipe. SIGKILL ends it so the wait below can finish.
    for (int i = 0; i < VORN_FORKED_PROCESS_SLOTS; ++i)
      if (vorn_forked_process_slot* slot = get_forked_process_slot(i))
        kill(slot->process_id, SIGKILL);
    // reap_forked_processes runs only after every occupied slot has an exit code, because the
    // tests treat -1 as a child still running.
    wait_until([] { return all_finished(); });
    reap_forked_processes();
    sigaction(SIGCHLD, &saved, nullptr);
  }

  // An empty slot (null) counts as finished. An occupied slot with exit_code -1 has a child not
  // yet collected.
  static bool all_finished()
  {
    for (int i = 0; i < VORN_FORKED_PROCESS_SLOTS; ++i)
      if (vorn_forked_process_slot* slot = get_forked_process_slot(i))
        if (slot->exit_code == -1)
          return false;
    return true;
  }

  // Starts a child that runs body and ends with its result.
  template <typename function>
  static int start(const char* name, function body)
  {
    // Returns 0 in the child, which runs body and leaves by _exit so no test-framework teardown or
    // atexit work runs in the forked copy. The tests expect the parent to get 1 on success and -1
    // on refusal.
    int result = start_forked_process(name);
    if (result == 0)
      _exit(body());
    return result;
  }

  static bool reaped(pid_t process_id)
  {
    // True only when waitpid fails with ECHILD, meaning the pid is no longer a child left to wait
    // for, so the handler has already collected it. A child still running would give 0 instead.
    return waitpid(process_id, nullptr, WNOHANG) == -1 && errno == ECHILD;
  }

  // The disposition in effect before SetUp, restored in TearDown.
  struct sigaction saved;
};

TEST_F(forked_processes, FinishedChildrenAreReportedOnceAndTheirSlotsFreed)
{
  struct child_case {
    const char* name;
    int (*body)();
    const char* line;  // %d is the process id
  };
  // The killed case shows that a signal death is reported with return code 0 plus the signal
  // number, 9 for SIGKILL.
  const child_case cases[] = {
      {"worker ok", [] { return 0; }, "Process [%d] 'worker ok' completed successfully."},
      {"worker three", [] { return 3; }, "Process [%d] 'worker three' failed with return code 3."},
      {"worker killed",
       [] {
         raise(SIGKILL);
         return 0;
       },
       "Process [%d] 'worker killed' failed with return code 0, killed by signal 9."},
  };
  for (const child_case& c : cases) {
    log_capture log;
    ASSERT_EQ(1, start(c.name, c.body));
    // The table is empty at the start of each case, so the new child takes slot 0.
    vorn_forked_process_slot* slot = get_forked_process_slot(0);
    ASSERT_NE(nullptr, slot);
    pid_t process_id = slot->process_id;
    EXPECT_GT(process_id, 0);
    EXPECT_EQ(1, forked_process_name_active(c.name));
    ASSERT_TRUE(wait_until([&] { return slot->exit_code != -1; }));
    // The test expects the handler to have reaped the child already, leaving reap_forked_processes
    // only to log and free the slot.
    EXPECT_TRUE(reaped(process_id));
    reap_forked_processes();
    char expected[200];
    // For pid 4321, the first case expects the line: Process [4321] 'worker ok' completed
    // successfully.
    snprintf(expected, sizeof expected, c.line, static_cast<int>(process_id));
    EXPECT_TRUE(log.contains(expected)) << log.text();
    EXPECT_EQ(0, count_forked_processes());
    EXPECT_EQ(nullptr, get_forked_process_slot(0));
  }
  {
    // A second reap after every slot is free must log nothing.
    log_capture log;
    reap_forked_processes();
    EXPECT_FALSE(log.contains("Process [")) << "reported twice";
  }
}

TEST_F(forked_processes, NameInUseAndFullTableAreRefused)
{
  // Each child blocks reading the gate pipe. read returns 0, end of file, only once every copy of
  // the write end is closed, so the parent closing its copy releases all children at once.
  int gate[2];
  ASSERT_EQ(0, pipe(gate));
  auto wait_for_gate = [&] {
    char byte;
    // Each child closes its own copy of the write end first; otherwise its read could never see
    // end of file.
    close(gate[1]);
    return static_cast<int>(read(gate[0], &byte, 1));
  };
  // The optional lets this capture end before the children exit and a fresh one start for the
  // reap, so the count at the end sees only reap output.
  std::optional<log_capture> log;
  log.emplace();
  ASSERT_EQ(1, start("holder", wait_for_gate));
  // A second start with a running child's name is refused with -1 and logged with the name.
  EXPECT_EQ(-1, start_forked_process("holder"));
  EXPECT_TRUE(log->contains("Error in start_forked_process(), fork already in progress.  Process "
                           "name was:\nholder\n"))
      << log->text();
  for (int i = 1; i < VORN_FORKED_PROCESS_SLOTS; ++i) {
    std::string name = "holder " + std::to_string(i);
    ASSERT_EQ(1, start(name.c_str(), wait_for_gate));
  }
  EXPECT_EQ(VORN_FORKED_PROCESS_SLOTS, count_forked_processes());
  // A null name is logged as (unknown).
  EXPECT_EQ(-1, start_forked_process(nullptr));
  EXPECT_TRUE(log->contains("Error in start_forked_process(), out of available process fork "
                           "slots?  Process name was:\n(unknown)\n"))
      << log->text();
  log.reset();

  // All 32 end together: their signals merge, yet every one is collected.
  std::vector<pid_t> children;
  for (int i = 0; i < VORN_FORKED_PROCESS_SLOTS; ++i)
    children.push_back(static_cast<pid_t>(get_forked_process_slot(i)->process_id));
  // Once both parent ends are closed, no write end stays open anywhere, so every child's read
  // returns 0 and each child exits with 0.
  close(gate[1]);
  close(gate[0]);
  ASSERT_TRUE(wait_until([] { return all_finished(); }));
  for (pid_t child : children)
    EXPECT_TRUE(reaped(child)) << child;
  log.emplace();
  reap_forked_processes();
  EXPECT_EQ(0, count_forked_processes());
  // Every child exited 0, so each of the 32 lines reads completed successfully.
  EXPECT_EQ(VORN_FORKED_PROCESS_SLOTS, occurrences(log->text(), "completed successfully."));
}

TEST_F(forked_processes, ChildEndingAtOnceNeverLeavesItsSlotStuck)
{
  // Fifty rounds give many chances for a child that exits at once to race the parent's fork
  // bookkeeping and leave exit_code at -1.
  for (int round = 0; round < 50; ++round) {
    ASSERT_EQ(1, start("quick", [] { return 0; }));
    vorn_forked_process_slot* slot = get_forked_process_slot(0);
    ASSERT_NE(nullptr, slot);
    ASSERT_TRUE(wait_until([&] { return slot->exit_code != -1; })) << "round " << round;
    reap_forked_processes();
    ASSERT_EQ(0, count_forked_processes());
  }
}

TEST_F(forked_processes, UnknownChildIsCollectedAndReported)
{
  int gate[2];
  ASSERT_EQ(0, pipe(gate));
  // Forked directly, not through start_forked_process, so no slot holds this pid.
  pid_t stranger = fork();
  if (stranger == 0) {
    char byte;
    close(gate[1]);
    _exit(static_cast<int>(read(gate[0], &byte, 1)));
  }
  // Hold SIGCHLD while the stranger ends, then deliver it into a handler
  // call made by hand, so the handler's output is easy to catch.
  sigset_t child_signal, previous;
  sigemptyset(&child_signal);
  sigaddset(&child_signal, SIGCHLD);
  // Blocking SIGCHLD keeps the installed handler from running on its own when the stranger exits.
  sigprocmask(SIG_BLOCK, &child_signal, &previous);
  close(gate[1]);
  close(gate[0]);
  siginfo_t info;
  // WNOWAIT waits for the exit but leaves the child a zombie, so the handler call made by hand
  // still has it to collect.
  ASSERT_EQ(0, waitid(P_PID, stranger, &info, WEXITED | WNOWAIT));
  {
    stdout_capture out;
    child_handler(SIGCHLD);
    // Only the prefix up to the errno value is compared: 71 characters of fixed text plus the
    // digits of the pid.
    EXPECT_EQ("\nError in child_handler(), waitpid call got bad process id " +
                  std::to_string(stranger) + ", errno was ",
              out.text().substr(0, 71 + std::to_string(stranger).size()));
  }
  // The handler collected the stranger even though no slot held it.
  EXPECT_TRUE(reaped(stranger));
  struct timespec none = {0, 0};
  // This consumes the SIGCHLD still pending from the stranger's exit, so unblocking below does not
  // run the handler again for it.
  sigtimedwait(&child_signal, nullptr, &none);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace
