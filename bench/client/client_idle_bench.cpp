// The real client connected to the test game server, logged in and playing,
// with nothing arriving: the CPU it uses over a fixed interval, as a share of
// one core. Beside it, over the same interval in the same run, the
// framework's TLS link to a second server instance, running one framework
// iteration every 20 ms with no window (what the client's tick must do at
// the least). A second baseline is the toolkit's own floor: a program with
// one frame and a 20 ms timer that does nothing, measured the same way.
//   client_idle_bench [--small]
// Needs an X display (the client opens its window there).

#include "baseline_link.h"
#include "bench_support.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

const std::string build_dir = TAVLIN_BINARY_DIR;
using bench::game_server;


double own_cpu_seconds()
{
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
  const bool small = bench::small_run(argc, argv);
  const double interval = small ? 2.0 : 20.0;

  const bench::scratch_dir scratch;
  if (!scratch.ok())
    return 1;
  const std::string& dir = scratch.dir;
  const std::string& home = scratch.home;

  double client_share = 0;
  {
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
    // Let start-up work (first paints, layout) settle before measuring.
    std::this_thread::sleep_for(std::chrono::milliseconds(small ? 500 : 2000));
    const double before = bench::cpu_seconds(client->pid());
    std::this_thread::sleep_for(std::chrono::duration<double>(interval));
    client_share = (bench::cpu_seconds(client->pid()) - before) / interval;
  }

  double baseline_share = 0;
  {
    game_server server;
    if (!server.start()) {
      std::fprintf(stderr, "second test game server did not start\n");
      return 1;
    }
    bench::baseline_link link(server.port, server.ca_file);
    if (!link.log_in())
      return 1;
    const double before = own_cpu_seconds();
    const auto start = bench::clock::now();
    auto next = start;
    while (bench::seconds_since(start) < interval) {
      next += std::chrono::milliseconds(20);
      std::this_thread::sleep_until(next);
      link.iterate(0);
    }
    baseline_share = (own_cpu_seconds() - before) / interval;
  }

  double floor_share = 0;
  {
    bench::program floor({build_dir + "/bench/toolkit_tick_floor"}, {}, dir, false);
    if (!floor.running()) {
      std::fprintf(stderr, "the toolkit floor program did not start\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(small ? 500 : 2000));
    const double before = bench::cpu_seconds(floor.pid());
    std::this_thread::sleep_for(std::chrono::duration<double>(interval));
    floor_share = (bench::cpu_seconds(floor.pid()) - before) / interval;
  }

  std::printf("client_idle_cpu: %.2f %% of a core (baseline framework iteration every 20 ms: %.2f %%; toolkit frame "
              "with a 20 ms timer doing nothing: %.2f %%; over %.0f s)\n",
              client_share * 100, baseline_share * 100, floor_share * 100, interval);
  return 0;
}
