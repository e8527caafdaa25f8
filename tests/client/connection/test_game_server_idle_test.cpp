// The test game server with nothing to do sleeps until it is next due (a
// script's sleep, the next second) instead of waking every few milliseconds:
// the client's idle cost is measured beside it, and a server waking 200 times
// a second made the machine pay for wake-ups the client never asked for.

#include "test_game_server_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The times the process has given up the processor of its own accord (each
// wait that actually slept), from /proc as the kernel counts them; -1 if
// unreadable.
long voluntary_switches(int pid)
{
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
      return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

TEST(TestGameServerIdle, SleepsThroughASecondWithNothingToDo)
{
  test_game_server_process server;
  ASSERT_TRUE(server.started());
  const long before = voluntary_switches(server.pid());
  ASSERT_GE(before, 0);
  // A measuring window, not a wait for an event: polling every 5 ms it
  // wakes about 200 times in it; sleeping until the next second, a few.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long woke = voluntary_switches(server.pid()) - before;
  EXPECT_LT(woke, 20) << "the idle server woke " << woke << " times in a second";
}

}  // namespace
