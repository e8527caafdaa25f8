/*
 * Forks, runs the call in the child under an alarm, and returns its exit code, or -1 when fork
 * fails or a signal ends the child.
 */
#include "bounded_forked_call.h"

#include <sys/wait.h>
#include <unistd.h>

int exit_code_of_bounded_forked_call(const std::function<int()>& call, unsigned seconds)
{
  const pid_t child = fork();
  if (child < 0)
    return -1;
  if (child == 0) {
    alarm(seconds);
    _exit(call() & 255);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}
