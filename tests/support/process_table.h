#pragma once
// The processes of the machine as /proc shows them, for tests that look for
// what a run left behind: its programs, wherever they were re-parented. The
// test's own thread only.

#include <sys/types.h>

#include <map>
#include <string>

struct process_entry {
  std::string name;  // the command's name, as the kernel keeps it
  pid_t parent = 0;
  pid_t session = 0;
  char state = 0;  // as /proc shows it: 'Z' for one that has ended and waits to be reaped
};

// Every process now, by number.
std::map<pid_t, process_entry> processes_now();

// Whether the process is gone, reaped too (a zombie still counts as there).
bool process_gone(pid_t pid);
