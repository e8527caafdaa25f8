#include "vorn_browser_launch.h"

#include "vorn_exec_descriptors.h"
#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_signal_safe_number_text.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

std::atomic<int> vorn_in_system_call{0};

namespace {

const char browser_name[] = "firefox";
// The longest URL handed over: the room the browser command line always had.
const size_t url_limit = 1013;

void log_failure(int error)
{
  char number[VORN_NUMBER_TEXT_SIZE];
  signal_safe_int_text(number, error);
  vorn_fixed_string line("vorn_http_fork() failed with errno ");
  line.append(number);
  line.append(".");
  log_string(line.text, VORN_LOG_ERROR, VORN_FAC_GENERAL);
}

// The first executable regular file named `name` in a directory of PATH, as
// execvp would choose it; empty when there is none. Done before fork, since
// the child may only make async-signal-safe calls.
std::string find_on_path(const char* name)
{
  const char* path = getenv("PATH");
  if (!path)
    path = "/bin:/usr/bin";
  for (const char* start = path;; ) {
    const char* end = strchr(start, ':');
    std::string directory = end ? std::string(start, end) : std::string(start);
    std::string candidate = (directory.empty() ? std::string(".") : directory) + "/" + name;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (!end)
      return std::string();
    start = end + 1;
  }
}

void report_errno_and_exit(int pipe_fd, int status)
{
  int error = errno;
  ssize_t ignored = write(pipe_fd, &error, sizeof error);
  (void)ignored;
  _exit(status);
}

// Runs in the grandchild: a clean start for the browser, then exec.
void exec_browser(const char* program, char* const argv[], int error_pipe)
{
  vorn_close_descriptors_on_exec();
  struct sigaction default_action;
  memset(&default_action, 0, sizeof default_action);
  default_action.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &default_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(program, argv);
  report_errno_and_exit(error_pipe, 127);
}

}  // namespace

int vorn_http_fork(const char* url)
{
  if (!url)
    url = "(null)";
  // A leading dash would make the browser read the "URL" as an option.
  if (url[0] == '-') {
    log_failure(EINVAL);
    return 0;
  }
  std::string page(url, strnlen(url, url_limit));
  std::string program = find_on_path(browser_name);
  if (program.empty()) {
    log_failure(ENOENT);
    return 0;
  }
  char* argv[] = {const_cast<char*>(browser_name), page.data(), nullptr};

  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) {
    log_failure(errno);
    return 0;
  }
  // The browser is started by a short-lived helper child that exits at once,
  // so the browser is not our child: nothing has to wait for it to end, and
  // there is no zombie to collect later.
  vorn_in_system_call = 1;
  pid_t helper = fork();
  if (helper < 0) {
    int error = errno;
    vorn_in_system_call = 0;
    close(error_pipe[0]);
    close(error_pipe[1]);
    log_failure(error);
    return 0;
  }
  if (helper == 0) {
    close(error_pipe[0]);
    pid_t browser = fork();
    if (browser < 0)
      report_errno_and_exit(error_pipe[1], 1);
    if (browser == 0)
      exec_browser(program.c_str(), argv, error_pipe[1]);
    _exit(0);
  }
  close(error_pipe[1]);

  // End of file: the exec succeeded (the pipe closed on exec). A number: the
  // error that stopped the fork or the exec.
  int child_error = 0;
  ssize_t got;
  do
    got = read(error_pipe[0], &child_error, sizeof child_error);
  while (got < 0 && errno == EINTR);
  close(error_pipe[0]);

  // The SIGCHLD handler may collect the helper first: ECHILD then is fine.
  int status = 0;
  pid_t waited;
  do
    waited = waitpid(helper, &status, 0);
  while (waited < 0 && errno == EINTR);
  vorn_in_system_call = 0;

  if (got == static_cast<ssize_t>(sizeof child_error)) {
    log_failure(child_error);
    return 0;
  }
  // A helper ended by a signal may have died before starting the browser.
  if (waited == helper && WIFSIGNALED(status))
    return 0;
  return 1;
}
