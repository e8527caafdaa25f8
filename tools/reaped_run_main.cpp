// reaped_run [--stop-when-output-unread] COMMAND [ARG...]
//
// Runs COMMAND and returns only once every process that descends from it
// has ended and been reaped, so that the test run can delete the folder its
// processes work in: a program stopped in the middle (ctest is one) leaves
// the processes it started to the system, which may not reap them, and no
// script can wait for what is not its own child. As a child subreaper this
// program takes in those processes and reaps them. Once COMMAND has ended,
// the ones that still run (and those they leave in turn) get TERM, and KILL
// when they are still there a while later; each is named on standard error,
// and the run fails (status 1 when COMMAND itself passed): a test that leaves
// a process running is a faulty test. After a stop, though, what is left
// first gets a few seconds to end on its own: the stop reaches the tests
// too (a Ctrl-C the whole terminal's group, the TERM of a time limit the
// whole of its group), and a test server still removing its files as the
// command ends was not left running; only what is still there then is.
// A stop (HUP, INT, QUIT or TERM) to this program is passed to COMMAND as
// TERM, and so is the end of its parent (seen within a second): a parent
// ended by KILL, which no trap sees, must not leave the run going on its
// own. With --stop-when-output-unread, so is
// the end of the reading of its standard output (a `| head` that has quit,
// seen within a second): a run whose results nobody reads would go on for
// minutes for nothing, and end as soon as it printed one of them. It says so
// on standard error, unless a stop came first (a Ctrl-C ends a `| tee` too).
// Its messages cannot stop it: standard error may be a pipe whose reader has
// gone (a `| tee` ended by the same Ctrl-C), and the write that fails there
// must not end this program before it has ended what it has to.
// After a stop, the status is 128 + the number of the first one that came
// here, whatever COMMAND's (143, from the TERM it got): the shell above may
// have been started ignoring INT and QUIT (in the background of a script)
// and seen nothing of a Ctrl-C, and the run's status must not depend on
// that. After the loss of the output's reader it is 141, as for a program
// ended by the write that nobody read (SIGPIPE). Otherwise it is COMMAND's,
// or 128 + the signal that ended it. Where the system does not list a
// process's children, what COMMAND leaves running cannot be found: this
// program says so and fails instead of waiting.
// One thread; it owns nothing but its children.
#include "awaited_signals.h"
#include "exit_status.h"
#include "vorn_file_system.h"
#include "vorn_log_quote.h"
#include "vorn_monotonic_clock.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

namespace {

// How long the processes left behind get to end on TERM before KILL.
constexpr int64_t ms_before_kill = 10000;

// How long the processes left after a stop get to end on the stop that
// reached them, before they count as left running: ending takes a test
// server some milliseconds, or a second in a sanitizer build on a loaded
// machine.
constexpr int64_t ms_to_end_on_a_stop = 3000;

// The whole of a file under /proc; false when it cannot be opened.
bool read_proc_file(const std::string& path, std::string* text)
{
  FILE* file = vorn_fopen_regular_file(path.c_str());
  if (!file)
    return false;
  text->clear();
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    text->append(buffer, got);
  std::fclose(file);
  return true;
}

std::string children_list_path()
{
  const std::string self = std::to_string(getpid());
  return "/proc/" + self + "/task/" + self + "/children";
}

// This process's children now (they include the ones it took in); false
// when the system does not list them.
bool children_now(std::set<pid_t>* children)
{
  std::string text;
  if (!read_proc_file(children_list_path(), &text))
    return false;
  children->clear();
  const char* at = text.c_str();
  for (char* end;; at = end) {
    const long pid = std::strtol(at, &end, 10);
    if (end == at)
      break;
    children->insert(static_cast<pid_t>(pid));
  }
  return true;
}

// Whether the process has ended and only waits to be reaped.
bool is_zombie(pid_t pid)
{
  std::string stat;
  if (!read_proc_file("/proc/" + std::to_string(pid) + "/stat", &stat))
    return false;
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The process's command line, its arguments parted by blanks, quoted: the
// names come from whatever the tests ran.
std::string name_of(pid_t pid)
{
  std::string line;
  read_proc_file("/proc/" + std::to_string(pid) + "/cmdline", &line);
  while (!line.empty() && line.back() == '\0')
    line.pop_back();
  for (char& c : line) {
    if (c == '\0')
      c = ' ';
  }
  return std::string("'") + vorn_log_quote(line.data(), line.size()).text() + "'";
}

// Whether a stop waits to be taken.
bool stop_pending()
{
  sigset_t pending;
  sigpending(&pending);
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    if (sigismember(&pending, signal))
      return true;
  }
  return false;
}

// Whether standard output is a pipe whose reading end every reader has
// closed: a pipe reports that as an error to poll, whatever was asked.
bool output_unread()
{
  pollfd out{STDOUT_FILENO, 0, 0};
  return poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0;
}

// COMMAND gets the signal mask and the handling of SIGPIPE that this
// program was started with.
pid_t start(char** command, const sigset_t& unblocked, const struct sigaction& broken_pipe)
{
  const pid_t pid = fork();
  if (pid == 0) {
    sigaction(SIGPIPE, &broken_pipe, nullptr);
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv)
{
  const bool watch_output = argc > 1 && std::strcmp(argv[1], "--stop-when-output-unread") == 0;
  char** command_line = argv + (watch_output ? 2 : 1);
  if (!*command_line) {
    std::fprintf(stderr, "usage: reaped_run [--stop-when-output-unread] COMMAND [ARG...]\n");
    return 2;
  }
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::perror("reaped_run: prctl");
    return 1;
  }
  // The signals are taken one at a time by sigtimedwait, never by handlers.
  sigset_t before;
  const sigset_t awaited = block_awaited_signals(&before);
  // A write to a pipe with no reader fails with EPIPE instead of ending this
  // program.
  struct sigaction ignore_pipe {}, broken_pipe {};
  ignore_pipe.sa_handler = SIG_IGN;
  sigemptyset(&ignore_pipe.sa_mask);
  sigaction(SIGPIPE, &ignore_pipe, &broken_pipe);
  // Taken before COMMAND starts: once the parent has ended, this process has
  // another.
  const pid_t parent = getppid();
  const pid_t command = start(command_line, before, broken_pipe);
  if (command < 0) {
    std::perror("reaped_run: fork");
    return 1;
  }
  bool command_ended = false;
  int command_status = 1;
  bool left_running = false;
  std::set<pid_t> told;    // the processes left behind that got TERM
  std::set<pid_t> killed;  // and those of them that got KILL
  // On the monotonic clock (the time of day may be set meanwhile): from when
  // the processes still there count as left running, and when those of
  // them that did not end on TERM get KILL.
  int64_t left_from = 0;
  int64_t kill_at = 0;
  bool parent_gone = false;
  // The first stop's signal, SIGPIPE for the loss of the output's reader; 0
  // before any.
  int first_stop = 0;
  // Looked at while the command runs, and once more as it ends: a run that
  // ended of its own accord because its output was lost (a write that
  // failed) before this program saw it is stopped by the same loss. A stop
  // that may have ended the reader too is taken first.
  const auto look_at_output = [&] {
    if (!watch_output || first_stop != 0 || stop_pending() || !output_unread())
      return;
    first_stop = SIGPIPE;
    std::fprintf(stderr, "reaped_run: nothing reads standard output any more: the run is stopped\n");
    if (!command_ended)
      kill(command, SIGTERM);
  };
  for (;;) {
    int wait_status = 0;
    pid_t reaped;
    while ((reaped = waitpid(-1, &wait_status, WNOHANG)) > 0) {
      told.erase(reaped);
      killed.erase(reaped);
      if (reaped == command) {
        command_ended = true;
        command_status = exit_status_of(wait_status);
        look_at_output();
        // A stop that ended the command before it was taken here (a Ctrl-C
        // to the whole group) counts too.
        const bool stopped = first_stop != 0 || parent_gone || stop_pending();
        left_from = vorn_monotonic_ms() + (stopped ? ms_to_end_on_a_stop : 0);
        kill_at = left_from + ms_before_kill;
      }
    }
    if (reaped < 0 && errno == ECHILD)
      break;
    if (command_ended && vorn_monotonic_ms() >= left_from) {
      std::set<pid_t> left;
      if (!children_now(&left)) {
        const int error = errno;
        std::fprintf(stderr,
                     "reaped_run: %s cannot be read (%s): the processes left running cannot be found, and are "
                     "left to the system\n",
                     children_list_path().c_str(), std::strerror(error));
        return command_status != 0 ? command_status : 1;
      }
      const bool kill_now = vorn_monotonic_ms() >= kill_at;
      for (const pid_t pid : left) {
        if (is_zombie(pid))
          continue;
        if (told.insert(pid).second) {
          std::fprintf(stderr, "reaped_run: ended process %d %s: it was left running\n", static_cast<int>(pid),
                       name_of(pid).c_str());
          kill(pid, SIGTERM);
          left_running = true;
        } else if (kill_now && killed.insert(pid).second) {
          std::fprintf(stderr, "reaped_run: killed process %d %s: it did not end on TERM\n", static_cast<int>(pid),
                       name_of(pid).c_str());
          kill(pid, SIGKILL);
        }
      }
    }
    if (!command_ended)
      look_at_output();
    // Each tick looks at the parent and the output; the end of the time
    // given after a stop is seen on time.
    int64_t tick_ms = 1000;
    const int64_t now = vorn_monotonic_ms();
    if (command_ended && left_from > now)
      tick_ms = std::min<int64_t>(tick_ms, left_from - now);
    const timespec tick{static_cast<time_t>(tick_ms / 1000), static_cast<long>(tick_ms % 1000) * 1000000};
    const int signal = sigtimedwait(&awaited, nullptr, &tick);
    if (signal > 0 && signal != SIGCHLD) {
      if (first_stop == 0)
        first_stop = signal;
      if (!command_ended)
        kill(command, SIGTERM);
    }
    // Its end sends this process nothing: the parent is looked at each tick.
    if (!parent_gone && getppid() != parent) {
      parent_gone = true;
      if (!command_ended)
        kill(command, SIGTERM);
    }
  }
  // A stop that came as the last process ended counts too.
  const timespec at_once{0, 0};
  for (int signal; first_stop == 0 && (signal = sigtimedwait(&awaited, nullptr, &at_once)) > 0;) {
    if (signal != SIGCHLD)
      first_stop = signal;
  }
  if (first_stop != 0)
    return 128 + first_stop;
  if (left_running && command_status == 0)
    return 1;
  return command_status;
}
