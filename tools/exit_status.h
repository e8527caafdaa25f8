#pragma once
// The status of a waited-for child as a shell reports it: its exit code, or
// 128 + the number of the signal that ended it. For the programs of this
// folder that run a command and end with its status. Any thread.

#include <sys/wait.h>

inline int exit_status_of(int wait_status)
{
  if (WIFEXITED(wait_status))
    return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status))
    return 128 + WTERMSIG(wait_status);
  return 1;
}
