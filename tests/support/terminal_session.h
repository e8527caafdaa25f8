#pragma once
// A program run as the leader of a session whose controlling terminal is a
// fresh pseudo-terminal, with the terminal's signals as a shell at a prompt
// leaves them, for tests of how a script is stopped as a person stops it
// (Ctrl-C, Ctrl-\, the terminal closed). Whatever of the session is left
// when the object goes is killed. The test's own thread only.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// Every process of the session now that has not ended, with its name: a
// run's processes, wherever they were re-parented. One that ended unreaped
// by a parent outside the run (the system's first process) is not counted.
std::map<pid_t, std::string> processes_of_session(pid_t session);

class terminal_session {
public:
  // With `stderr_closed_pipe`, the leader's standard error is a pipe with no
  // reader (as behind a `| tee` that ended first).
  explicit terminal_session(const std::vector<std::string>& arguments, bool stderr_closed_pipe = false);
  ~terminal_session();
  terminal_session(const terminal_session&) = delete;
  terminal_session& operator=(const terminal_session&) = delete;

  // The leader, or -1 when no pseudo-terminal could be had.
  pid_t pid() const { return pid_; }

  // A session that the leader started, whose processes are killed too.
  void also_end(pid_t session) { other_session_ = session; }

  // What the session wrote to the terminal so far.
  const std::string& output();
  // All that the session wrote, once no process holds the terminal any
  // more: the kernel hands a write on to the reading side a little later,
  // so what the last process wrote before it ended may not be there yet
  // when it has ended. Empty once the terminal was closed here.
  const std::string& all_output();

  // Keys typed on the terminal (a test assertion checks the write).
  void type(const std::string& keys);

  void close_terminal();

  // Whether the leader has ended, reaping it; its status then (the exit
  // code, or 128 + the signal's number).
  bool ended(int* status);

private:
  int master_ = -1;
  pid_t pid_ = -1;
  pid_t other_session_ = -1;
  bool ended_ = false;
  int status_ = -1;
  std::string output_;
};
