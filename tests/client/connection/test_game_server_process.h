#pragma once
// The test game server (tools/test_game_server) run as a separate program
// for end-to-end tests: where it listens, the CA file a client must trust,
// its event lines, and commands written to its standard input. While a test
// waits for an event it keeps its own side running through `pump` (the
// client's tick). Test thread only.

#include "spawned_program.h"

#include <functional>
#include <string>
#include <vector>

class test_game_server_process {
public:
  explicit test_game_server_process(const std::vector<std::string>& extra_arguments = {});
  ~test_game_server_process();

  bool started() const { return port > 0 && !ca_file.empty(); }
  void command(const std::string& line);
  const std::vector<std::string>& lines();
  // The first event line at or after `from` that contains `text`, or -1.
  int find_line(const std::string& text, int from = 0);
  // Runs pump (may be empty) until an event line containing text appears;
  // its index, or -1 after the time-out.
  int wait_for_line(const std::string& text, const std::function<void()>& pump, int from = 0);
  std::string all_lines();
  int pid() const { return program_.pid(); }

  int port = 0;
  std::string ca_file;

private:
  spawned_program program_;
};

// Runs pump until condition holds (generous time-out); whether it held.
bool pump_until(const std::function<bool()>& condition, const std::function<void()>& pump);
