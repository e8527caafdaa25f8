/*
 * Starts a program on two pipes, writes its input with blocking writes and collects its output by
 * non-blocking reads cut into lines. finish() reaps it, after SIGTERM when asked, and kills it
 * once the time runs out; the destructor finishes it that way within ten seconds.
 */
#include "spawned_program.h"

#include "child_ends_with_parent.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

spawned_program::spawned_program(const std::vector<std::string>& argv)
{
  int in_pipe[2], out_pipe[2];
  if (argv.empty() || pipe(in_pipe) != 0)
    return;
  if (pipe(out_pipe) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    return;
  }
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    end_child_with_parent(parent);
    // The child keeps only its stdin and stdout; closing its copy of the input's write end lets it
    // see end of file once the parent closes input.
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    close(in_pipe[0]);
    close(in_pipe[1]);
    close(out_pipe[0]);
    close(out_pipe[1]);
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  if (pid < 0) {
    close(in_pipe[1]);
    close(out_pipe[0]);
    return;
  }
  pid_ = pid;
  input_ = in_pipe[1];
  output_ = out_pipe[0];
  fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
  // This holds for the whole test program: writing to a child that has gone then fails instead of
  // killing the test.
  signal(SIGPIPE, SIG_IGN);
}

spawned_program::~spawned_program()
{
  finish(true, 10.0);
  close_input();
  if (output_ >= 0)
    close(output_);
}

bool spawned_program::write(const std::string& text)
{
  size_t done = 0;
  while (input_ >= 0 && done < text.size()) {
    ssize_t n = ::write(input_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  // False once input is closed, even for empty text.
  return input_ >= 0;
}

void spawned_program::close_input()
{
  if (input_ >= 0)
    close(input_);
  input_ = -1;
}

const std::vector<std::string>& spawned_program::poll_lines()
{
  char chunk[4096];
  for (;;) {
    if (output_ < 0)
      break;
    ssize_t n = read(output_, chunk, sizeof chunk);
    if (n <= 0)
      break;
    partial_.append(chunk, static_cast<size_t>(n));
  }
  size_t cut;
  // Only whole lines move to lines_; "a\nb" gives line "a" and keeps "b" in partial_ for the next
  // call.
  while ((cut = partial_.find('\n')) != std::string::npos) {
    lines_.push_back(partial_.substr(0, cut));
    partial_.erase(0, cut + 1);
  }
  return lines_;
}

int spawned_program::finish(bool terminate, double timeout_seconds)
{
  if (pid_ <= 0)
    return -1;
  if (terminate)
    kill(pid_, SIGTERM);
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      poll_lines();
      // Death by a signal, SIGTERM included, also gives -1.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Past the limit, measured on the monotonic clock, the child is killed and reaped at once.
    if (now.tv_sec - start.tv_sec + (now.tv_nsec - start.tv_nsec) / 1e9 > timeout_seconds) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    poll(nullptr, 0, 5);
  }
}
