// The real client connected to the test game server, logged in and playing,
// with nothing arriving: the CPU it uses over a fixed interval, as a share of
// one core. Beside it, over the same window in the same run, the
// framework's TLS link to a second server instance, running one framework
// iteration every 20 ms with no window on this program's main thread (what
// the client's tick must do at the least), and the toolkit's own floor: a
// program with one frame and a 20 ms timer that does nothing. One window
// for all three, so a busier minute on the machine weighs on each alike.
//   client_idle_bench [--small]
// Needs an X display (the client opens its window there).

#include "baseline_link.h"
#include "bench_support.h"

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string build_dir = TAVLIN_BINARY_DIR;
using bench::game_server;

}  // namespace

int main(int argc, char** argv)
{
  const bool small = bench::small_run(argc, argv);
  const double interval = small ? 2.0 : 20.0;
  // Start-up work (first paints, layout) settles before the window opens.
  const auto settle = std::chrono::milliseconds(small ? 500 : 2000);

  const bench::scratch_dir scratch;
  if (!scratch.ok())
    return 1;
  const std::string& dir = scratch.dir;
  const std::string& home = scratch.home;

  game_server server;
  if (!server.start()) {
    std::fprintf(stderr, "test game server did not start\n");
    return 1;
  }
  const std::unique_ptr<bench::program> client = server.start_client(dir, home);
  if (!client)
    return 1;
  server.process.write_line("send Welcome.\\n;slogin;Bench;elogin;");
  if (server.process.wait_for("packet 4352 tvlstatus") < 0) {
    std::fprintf(stderr, "the client did not enter the playing state\n");
    return 1;
  }

  game_server baseline_server;
  if (!baseline_server.start()) {
    std::fprintf(stderr, "second test game server did not start\n");
    return 1;
  }
  bench::baseline_link link(baseline_server.port, baseline_server.ca_file);
  if (!link.log_in())
    return 1;

  bench::program floor({build_dir + "/bench/toolkit_tick_floor"}, {}, dir, false);
  if (!floor.running()) {
    std::fprintf(stderr, "the toolkit floor program did not start\n");
    return 1;
  }

  // The client, the baseline (this thread: one framework iteration every
  // 20 ms) and the floor, over one window.
  auto next = bench::clock::now();
  const std::vector<double> percent = bench::cpu_percent_over_one_window(
      {bench::process_cpu(client->pid()), bench::this_thread_cpu(), bench::process_cpu(floor.pid())}, settle,
      interval, [&] {
        next += std::chrono::milliseconds(20);
        std::this_thread::sleep_until(next);
        link.iterate(0);
      });

  std::printf("client_idle_cpu: %.2f %% of a core (baseline framework iteration every 20 ms: %.2f %%; toolkit frame "
              "with a 20 ms timer doing nothing: %.2f %%; over the same %.0f s)\n",
              percent[0], percent[1], percent[2], interval);
  return 0;
}
