#pragma once
// For the child side of a fork in the test support: a program a test starts
// must not outlive the test program. The test's own clean-up ends it when a
// case finishes (even after a failed assertion), but a test program killed
// by a time-out, a signal or a crash runs no clean-up at all, and its
// servers would keep their ports and files for ever.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

// Call in the child right after fork, with the test program's pid taken
// before the fork. The kernel sends SIGTERM when the test program ends; a
// test program already gone before that was set up ends the child here.
inline void end_child_with_parent(pid_t parent)
{
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent)
    _exit(126);
}
