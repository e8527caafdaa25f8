/*
 * Starts the test game server and reads its announcements until it knows its port and CA file.
 * After that, `command` writes lines to its standard input and `lines` returns everything it has
 * printed so far. `find_line` scans those lines for a piece of text. `wait_for_line` repeats that
 * scan through `pump_until`, which calls the caller's pump before each check, so the client keeps
 * running while the test waits. The destructor sends `quit` before finishing the program.
 */
#include "test_game_server_process.h"

#include "wait_until.h"

#include <cstdlib>

namespace {

std::vector<std::string> server_arguments(const std::vector<std::string>& extra)
{
  // The server path comes from TAVLIN_BINARY_DIR at build time, and the extra arguments follow it,
  // so argv[0] is always the server binary.
  std::vector<std::string> argv = {TAVLIN_BINARY_DIR "/tools/test_game_server"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return argv;
}

}  // namespace

test_game_server_process::test_game_server_process(const std::vector<std::string>& extra_arguments)
    : program_(server_arguments(extra_arguments))
{
  // Reads output until both announcements have arrived. If wait_until gives up first, port stays 0
  // or ca_file stays empty, and started() reports false. The port is the text after the last
  // space: a "listening " line ending in " 4000" gives 4000. The CA path is everything after "ca
  // ".
  wait_until([this] {
    for (const std::string& line : program_.poll_lines()) {
      if (line.rfind("listening ", 0) == 0)
        port = std::atoi(line.substr(line.rfind(' ') + 1).c_str());
      else if (line.rfind("ca ", 0) == 0)
        ca_file = line.substr(3);
    }
    return started();
  });
}

test_game_server_process::~test_game_server_process()
{
  // `quit` is written before `finish` so the server gets its command before the program is
  // finished.
  program_.write("quit\n");
  program_.finish(true);
}

void test_game_server_process::command(const std::string& line) { program_.write(line + "\n"); }

const std::vector<std::string>& test_game_server_process::lines() { return program_.poll_lines(); }

int test_game_server_process::find_line(const std::string& text, int from)
{
  const std::vector<std::string>& all = lines();
  // If `from` is at or past the end, nothing is scanned and the result is -1.
  for (int i = from; i < static_cast<int>(all.size()); ++i)
    if (all[i].find(text) != std::string::npos)
      return i;
  return -1;
}

int test_game_server_process::wait_for_line(const std::string& text, const std::function<void()>& pump, int from)
{
  int found = -1;
  // The condition stores the index each time it checks. On success, `found` holds the match. On
  // time-out, the last check left it at -1.
  pump_until([&] { return (found = find_line(text, from)) >= 0; }, pump);
  return found;
}

std::string test_game_server_process::all_lines()
{
  std::string text;
  for (const std::string& line : lines())
    text += line + "\n";
  return text;
}

bool pump_until(const std::function<bool()>& condition, const std::function<void()>& pump)
{
  // The pump runs before every check, including the first, and is skipped when it is empty.
  return wait_until([&] {
    if (pump)
      pump();
    return condition();
  });
}
