// The real client end to end: the test game server sends a fixed-seed corpus
// of coloured 80-column lines in 4000-byte packets, followed by the login
// tag, which the client answers with its status line. The figure is lines
// per second from the moment the server is told to send to the moment it
// has the client's answer, the median of several runs. Beside it, in the
// same run, the same corpus from a second server instance through the
// framework's TLS link into memory (split into lines, colour codes
// stripped, each line kept) with no window at all. A second figure is the
// client's resident memory per stored line, from outside as a user would
// see it, beside the baseline's own growth for the same lines.
//   client_flow_bench [--small]
// Needs an X display (the client opens its window there).

#include "baseline_link.h"
#include "bench_support.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>


int main(int argc, char** argv)
{
  const bool small = bench::small_run(argc, argv);
  const int lines = small ? 5000 : 200000;
  const int repeats = small ? 1 : 5;

  const bench::scratch_dir scratch;
  if (!scratch.ok())
    return 1;
  const std::string& dir = scratch.dir;
  const std::string& home = scratch.home;
  const std::string corpus_file = dir + "/corpus.txt";
  if (!bench::write_file(corpus_file, bench::make_corpus(lines))) {
    std::fprintf(stderr, "cannot write the corpus\n");
    return 1;
  }

  // The client against its own server.
  bench::corpus_server client_server;
  if (!client_server.start()) {
    std::fprintf(stderr, "test game server did not start\n");
    return 1;
  }
  std::vector<double> client_seconds, client_cpu;
  double client_bytes_per_line = 0;
  {
    const std::unique_ptr<bench::program> client = client_server.start_client(dir, home);
    if (!client)
      return 1;
    // The first login tag puts the client into the playing state.
    if (client_server.run_once("/dev/null") < 0) {
      std::fprintf(stderr, "the client did not answer the login tag\n");
      return 1;
    }
    for (int r = 0; r < repeats; ++r) {
      const double cpu_before = bench::cpu_seconds(client->pid());
      const long resident_before = bench::resident_kb(client->pid());
      const double seconds = client_server.run_once(corpus_file);
      if (seconds < 0) {
        std::fprintf(stderr, "the client did not answer after the corpus\n");
        return 1;
      }
      // The first corpus fills an empty scrollback: its growth is what the
      // stored lines cost (later runs reach the scrollback's bound).
      if (r == 0)
        client_bytes_per_line = (bench::resident_kb(client->pid()) - resident_before) * 1024.0 / lines;
      client_seconds.push_back(seconds);
      client_cpu.push_back(bench::cpu_seconds(client->pid()) - cpu_before);
    }
  }

  // The baseline against a second server.
  bench::corpus_server baseline_server;
  if (!baseline_server.start()) {
    std::fprintf(stderr, "second test game server did not start\n");
    return 1;
  }
  std::vector<double> baseline_seconds;
  size_t baseline_lines = 0;
  double baseline_bytes_per_line = 0;
  {
    bench::baseline_link link(baseline_server.port, baseline_server.ca_file);
    if (!link.log_in())
      return 1;
    for (int r = 0; r < repeats; ++r) {
      link.stored.clear();
      const long resident_before = bench::resident_kb(getpid());
      const double seconds = baseline_server.run_once(corpus_file, [&link] { link.iterate(1); });
      if (seconds < 0) {
        std::fprintf(stderr, "the baseline did not answer after the corpus\n");
        return 1;
      }
      if (r == 0)
        baseline_bytes_per_line = (bench::resident_kb(getpid()) - resident_before) * 1024.0 / lines;
      baseline_seconds.push_back(seconds);
      baseline_lines = link.stored.size();
    }
  }

  std::printf("client_end_to_end: %.0f lines/s (baseline TLS link into memory: %.0f lines/s; %d lines, median of %d)\n",
              lines / bench::median(client_seconds), lines / bench::median(baseline_seconds), lines, repeats);
  std::printf("client_cpu_for_corpus: %.2f s (baseline wall time for the corpus: %.2f s)\n",
              bench::median(client_cpu), bench::median(baseline_seconds));
  std::printf("client_resident_per_line: %.0f B (baseline lines kept as plain strings: %.0f B; growth of the "
              "resident set over the first %d lines)\n",
              client_bytes_per_line, baseline_bytes_per_line, lines);
  if (baseline_lines != size_t(lines))
    std::fprintf(stderr, "warning: the baseline stored %zu lines of %d\n", baseline_lines, lines);
  return 0;
}
