#pragma once
// Runs another program for a test: its own environment changes, working
// directory and standard output file; waits with a generous time-out or
// kills it. The test's own thread only.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

struct child_process_options {
  std::vector<std::string> arguments;  // arguments[0] is the program path
  // Variables to set (replacing the test's own) and to remove.
  std::map<std::string, std::string> set_environment;
  std::vector<std::string> unset_environment;
  std::string working_directory;  // empty: the test's own
  std::string stdout_path;        // empty: the test's own standard output
  std::string stderr_path;        // empty: the test's own standard error
  // The program starts with no signal held back and the stops (HUP, INT,
  // QUIT, TERM) at their default, as from a shell's prompt, however the
  // test program itself was started (a script's background job ignores INT
  // and QUIT); except these:
  std::vector<int> ignored_signals;  // ignored, as `nohup` or a background job starts it
  std::vector<int> pending_signals;  // held back and already sent, waiting when it starts
};

class child_process {
public:
  explicit child_process(const child_process_options& options);
  ~child_process();  // kills the child when it still runs
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  // Waits for the end; false when the time-out passed first. The status is
  // the exit code, or 128 + the signal number.
  bool wait(int* status, std::chrono::milliseconds timeout = std::chrono::seconds(60));
  bool running();
  void kill_and_wait();

private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};
