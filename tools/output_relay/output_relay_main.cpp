// output_relay COMMAND [ARG...]
//
// Runs COMMAND (the build of build.sh) with its standard output and standard
// error passed on through pipes of this program's, for output that goes to a
// reader that may quit (`./build.sh test | head`). Once nothing reads this
// program's standard output any more, COMMAND's next write there fails, and
// ends it (as SIGPIPE ends a program), just as it would without this
// program; but what it says on standard error on its way out (make names,
// level by level, each step that ended so) is dropped, together with
// anything else it still writes: nobody wants the rest of a build whose
// output is no longer read. This program says once, on standard error, that
// the command stops at its next line, and its status is then 141, as for a
// program ended by a write that nobody read.
// A stop (HUP, INT, QUIT or TERM) to this program is passed on to COMMAND as
// the same signal. Once a stop has come, a reader that quits changes
// nothing: a Ctrl-C also ends a `| tee` that reads this program, and which
// of the two ends first must not decide the status, nor silence what the
// command says as it stops. The status is otherwise COMMAND's: its exit
// code, or 128 + the signal that ended it.
// It returns only once every process that holds COMMAND's output (COMMAND
// and what it started) has let go of it, so that nothing of the build is
// printed after it.
// One thread; it owns nothing but its child.
#include "exit_status.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

namespace {

// Writes all of `size` bytes; false on a failure, errno telling which.
bool write_all(int fd, const char* data, size_t size)
{
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written < 0)
      return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// One of COMMAND's outputs on its way to this program's `target`.
struct relayed_output {
  int from;              // the pipe's reading end; -1 once closed
  int target;            // STDOUT_FILENO or STDERR_FILENO
  bool dropped = false;  // what comes is read and dropped
};

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: output_relay COMMAND [ARG...]\n");
    return 2;
  }
  // The stops are read from a descriptor among the outputs, never taken by
  // handlers.
  sigset_t stops, before;
  sigemptyset(&stops);
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
    sigaddset(&stops, signal);
  sigprocmask(SIG_BLOCK, &stops, &before);
  const int stop_reader = signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC);
  // A write to a pipe with no reader fails with EPIPE instead of ending this
  // program.
  struct sigaction ignore_pipe {}, broken_pipe {};
  ignore_pipe.sa_handler = SIG_IGN;
  sigemptyset(&ignore_pipe.sa_mask);
  sigaction(SIGPIPE, &ignore_pipe, &broken_pipe);
  int out[2], err[2];
  if (stop_reader < 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    std::perror("output_relay");
    return 1;
  }
  // COMMAND gets the signal mask and the handling of SIGPIPE that this
  // program was started with.
  const pid_t command = fork();
  if (command == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    sigaction(SIGPIPE, &broken_pipe, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(127);
  }
  if (command < 0) {
    std::perror("output_relay: fork");
    return 1;
  }
  close(out[1]);
  close(err[1]);
  relayed_output outputs[] = {{out[0], STDOUT_FILENO}, {err[0], STDERR_FILENO}};
  relayed_output& command_out = outputs[0];
  relayed_output& command_err = outputs[1];
  bool stopped = false;        // a stop came
  bool unread = false;         // the output was lost before any stop
  bool watch_output = true;    // this program's standard output is looked at for the loss of its reader
  const auto take_stops = [&] {
    signalfd_siginfo stop;
    while (read(stop_reader, &stop, sizeof stop) == static_cast<ssize_t>(sizeof stop)) {
      stopped = true;
      kill(command, static_cast<int>(stop.ssi_signo));
    }
  };
  // Nothing reads this program's standard output any more.
  const auto output_lost = [&] {
    watch_output = false;
    command_out.dropped = true;
    // The stop that ended the reader too (a Ctrl-C) may not have been taken
    // yet: it comes first.
    take_stops();
    if (stopped || unread)
      return;
    unread = true;
    std::fprintf(stderr, "output_relay: nothing reads standard output any more: the command stops at its next line there\n");
    command_err.dropped = true;
    close(command_out.from);
    command_out.from = -1;
  };
  char buffer[65536];
  while (command_out.from >= 0 || command_err.from >= 0) {
    pollfd looked_at[] = {
        {stop_reader, POLLIN, 0},
        // A pipe whose every reader has gone reports an error, whatever was
        // asked; a terminal that hung up reports that once and for all.
        {watch_output ? STDOUT_FILENO : -1, 0, 0},
        {command_out.from, POLLIN, 0},
        {command_err.from, POLLIN, 0},
    };
    if (poll(looked_at, 4, -1) < 0) {
      if (errno == EINTR)
        continue;
      std::perror("output_relay: poll");
      break;
    }
    if (looked_at[0].revents)
      take_stops();
    if (looked_at[1].revents & POLLERR)
      output_lost();
    else if (looked_at[1].revents)
      watch_output = false;
    for (int i = 0; i < 2; ++i) {
      relayed_output& output = outputs[i];
      if (output.from < 0 || !looked_at[2 + i].revents)
        continue;
      const ssize_t got = read(output.from, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0) {
        close(output.from);
        output.from = -1;
        continue;
      }
      if (output.dropped || write_all(output.target, buffer, static_cast<size_t>(got)))
        continue;
      if (output.target == STDOUT_FILENO && errno == EPIPE)
        output_lost();
      else
        output.dropped = true;
    }
  }
  int wait_status = 0;
  while (waitpid(command, &wait_status, 0) < 0 && errno == EINTR) {
  }
  return unread ? 128 + SIGPIPE : exit_status_of(wait_status);
}
