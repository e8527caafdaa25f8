// Soak benchmark of the whole client: the real tavlin program (under the
// X server of $DISPLAY) against the test game server, fed a long session
// of coloured text lines each carrying one tag of every kind in turn. Prints
//   soak_lines_per_second        end to end, mixed session   | baseline: the
//                                same number of plain text lines, same run
//   soak_rss_bytes_per_line      resident growth per line sent | baseline:
//                                the raw bytes of a line
//   soak_idle_cpu_percent        the client connected and idle over a fixed
//                                interval | baseline: the idle test game
//                                server over the same interval
// A session ends when the client answers a login tag with its status line,
// so every line before it has been parsed, routed and drawn.
//   soak_bench [--small]
#include "bench_support.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The session's text: each line a coloured sentence and one tag, the tags
// taken in turn; `plain` leaves the tags out.
std::string session(int lines, bool plain)
{
  static const char* const tags[] = {
      ";shp;%d 100 50 60 70 80;ehp;",
      ";smap;A\nDDD\nAAAA\n;emap;",
      ";sdirs;on AF;edirs;",
      ";sareaname;Area %d;eareaname;",
      ";scombat;x;ecombat;",
      ";sncombat;;encombat;",
      ";sskystate;110 2 %d 12:00 pm;eskystate;",
      ";sicons;10100;eicons;",
      ";sxpp;%d 20;expp;",
      ";senemyhp;%d an orc;eenemyhp;",
      ";sgroup;%d 100 20 40 10 10 Visitor\n50 100 20 40 10 10 Maren;egroup;",
      ";schdiv;chat;echdiv;\x1b[35m[chat] line %d\x1b[0m\n;tchudiv;",
      ";sb1;Look %d\nlook;eb1;",
      ";sbf1;Label %d;ebf1;",
      ";ssound;demo/step;esound;",
      ";swindow_create;pad\nPad\n30 5\n\n;ewindow_create;;sappend;pad;eappend;pad line %d\n;tunappend;",
      ";sevent;tvpong;eevent;",
      ";swalkfail;1;ewalkfail;",
  };
  const int kinds = sizeof tags / sizeof tags[0];
  std::string out;
  char buffer[512];
  for (int i = 0; i < lines; ++i) {
    snprintf(buffer, sizeof buffer, "\x1b[1;3%dmLine %d of the soak:\x1b[0m the quick brown fox jumps.\n", 1 + i % 7,
             i);
    out += buffer;
    if (!plain) {
      snprintf(buffer, sizeof buffer, tags[i % kinds], i % 100);
      out += buffer;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv)
{
  const bool small = bench::small_run(argc, argv);
  const int lines = small ? 400 : 20000;
  const int idle_seconds = small ? 1 : 10;

  const bench::scratch_dir scratch;
  if (!scratch.ok())
    return 1;
  const std::string& dir = scratch.dir;
  const std::string files[2] = {dir + "/plain.txt", dir + "/mixed.txt"};
  if (!bench::write_file(files[0], session(lines, true)) || !bench::write_file(files[1], session(lines, false))) {
    std::fprintf(stderr, "soak_bench: the session files could not be written\n");
    return 1;
  }

  bench::game_server server;
  if (!server.start()) {
    std::fprintf(stderr, "soak_bench: the test game server did not start\n");
    return 1;
  }
  const std::unique_ptr<bench::program> client =
      server.start_client(dir, scratch.home,
                          {{"TAVLIN_WEB_HOST", "127.0.0.1:9"},  // no web host: the updater fails quietly
                           {"GDK_BACKEND", "x11"},
                           {"ASAN_OPTIONS", "detect_leaks=0"}});
  if (!client)
    return 1;
  // Each session ends with the login tag; the client answers it with its
  // status line once it has shown everything before it.
  const std::string login = "send ;slogin;Visitor;elogin;";
  server.process.write_line(login);
  int answered = server.process.wait_for("line tvlstatus", 0, 120);
  if (answered < 0) {
    std::fprintf(stderr, "soak_bench: the client did not start playing\n");
    return 1;
  }

  const long rss_before = bench::resident_kb(client->pid());
  double elapsed[2];
  for (int run = 0; run < 2; ++run) {
    const auto start = bench::clock::now();
    server.process.write_line("sendfile " + files[run]);
    server.process.write_line(login);
    answered = server.process.wait_for("line tvlstatus", size_t(answered) + 1, 120);
    if (answered < 0) {
      std::fprintf(stderr, "soak_bench: a session did not end\n");
      return 1;
    }
    elapsed[run] = bench::seconds_since(start);
  }
  const long rss_after = bench::resident_kb(client->pid());

  const std::vector<double> idle = bench::cpu_percent_over_one_window(
      {bench::process_cpu(client->pid()), bench::process_cpu(server.process.pid())}, std::chrono::milliseconds(0),
      idle_seconds);

  const double raw_bytes = static_cast<double>(session(lines, false).size()) / lines;
  std::printf("soak_lines_per_second: %.0f lines/s (baseline plain text: %.0f lines/s)\n", lines / elapsed[1],
              lines / elapsed[0]);
  std::printf("soak_rss_bytes_per_line: %.0f bytes (baseline raw line: %.0f bytes)\n",
              (rss_after - rss_before) * 1024.0 / (2.0 * lines), raw_bytes);
  std::printf("soak_idle_cpu_percent: %.2f %% (baseline idle test game server: %.2f %%)\n", idle[0], idle[1]);
  return 0;
}
