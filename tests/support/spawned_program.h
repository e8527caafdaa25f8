#pragma once
// A program started by a test with pipes to its standard input and output
// (standard error is left alone). Lines of its output are read without
// blocking, so a test can keep its own loop running while it waits. The
// program is sent SIGTERM and reaped when the object goes.
// Test-thread only.

#include <string>
#include <vector>

class spawned_program {
public:
  explicit spawned_program(const std::vector<std::string>& argv);
  ~spawned_program();
  spawned_program(const spawned_program&) = delete;
  spawned_program& operator=(const spawned_program&) = delete;

  bool running() const { return pid_ > 0; }
  int pid() const { return pid_; }
  // Writes text to the program's standard input.
  bool write(const std::string& text);
  void close_input();
  // Takes whatever output is ready; returns the complete lines seen so far
  // (all of them, in order, without line feeds).
  const std::vector<std::string>& poll_lines();
  // Waits for the program to end (after SIGTERM when `terminate`); its exit
  // status, or -1.
  int finish(bool terminate, double timeout_seconds = 30.0);

private:
  int pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
};
