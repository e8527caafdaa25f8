/*
 * Starts a program as a child process with a chosen environment, arguments, working directory,
 * output files and signal state, then follows it by polling waitpid. The environment and argument
 * arrays are built before the fork, so between fork and exec the child calls only prctl, chdir,
 * open, dup2, close, sigaction, sigprocmask, kill and execve. running() reaps without blocking and
 * records the status. wait() polls running() every 10 ms until its deadline, and the destructor
 * kills and reaps a child that is still running.
 */
#include "child_process.h"

#include "child_ends_with_parent.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>

extern char** environ;

namespace {

// In the child: descriptor `fd` writes to the file at path (created or
// emptied); an empty path leaves it alone. False when the file cannot open.
bool redirect_to_file(const std::string& path, int fd)
{
  if (path.empty())
    return true;
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file < 0)
    return false;
  // After dup2 the new descriptor refers to the file, so the original can be closed.
  dup2(file, fd);
  close(file);
  return true;
}

void set_disposition(int signal_number, void (*disposition)(int))
{
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = disposition;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// In the child, before the program starts: the signals as the options
// say. Only calls that are safe between fork and exec.
void set_start_signals(const child_process_options& options)
{
  // An ignored signal stays ignored across exec, so these are reset in case the test program
  // ignores them.
  for (const int stop : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
    set_disposition(stop, SIG_DFL);
  for (const int ignored : options.ignored_signals)
    set_disposition(ignored, SIG_IGN);
  sigset_t held;
  sigemptyset(&held);
  for (const int pending : options.pending_signals)
    sigaddset(&held, pending);
  // This replaces the inherited mask entirely, so only the listed signals are blocked.
  sigprocmask(SIG_SETMASK, &held, nullptr);
  // A signal held back and waiting stays so through exec.
  for (const int pending : options.pending_signals)
    kill(getpid(), pending);
}

}  // namespace

child_process::child_process(const child_process_options& options)
{
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // The name is the text before the first '='. An entry without one counts as a name in full.
    std::string name = entry.substr(0, entry.find('='));
    // A name being set is dropped from the inherited copy, so it appears once, with the new value.
    bool dropped = options.set_environment.count(name) > 0;
    for (const std::string& unset : options.unset_environment)
      dropped = dropped || unset == name;
    if (!dropped)
      environment.push_back(entry);
  }
  for (const auto& [name, value] : options.set_environment)
    environment.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  for (const std::string& a : options.arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : environment)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  // Taken before fork, so the child can tell whether the test program has already gone.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    end_child_with_parent(parent);
    if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0)
      _exit(126);
    if (!redirect_to_file(options.stdout_path, 1) || !redirect_to_file(options.stderr_path, 2))
      _exit(126);
    set_start_signals(options);
    // execve does no PATH search, so argv[0] must be a path. Exit 126 means a failure before exec;
    // 127 means exec itself failed.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

child_process::~child_process()
{
  if (started() && !reaped_)
    kill_and_wait();
}

bool child_process::running()
{
  if (!started() || reaped_)
    return false;
  int raw;
  if (waitpid(pid_, &raw, WNOHANG) == pid_) {
    reaped_ = true;
    // A normal exit gives its code, and a signal gives 128 plus its number, for example 137 after
    // SIGKILL.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return false;
  }
  return true;
}

bool child_process::wait(int* status, std::chrono::milliseconds timeout)
{
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (status)
    *status = status_;
  // Returns false for a child that never started, even when running() was false at once.
  return started();
}

void child_process::kill_and_wait()
{
  // The kill is sent only to a child that is still running, and the wait that follows reaps it.
  if (running())
    kill(pid_, SIGKILL);
  wait(nullptr);
}
