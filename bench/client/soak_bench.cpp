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

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

double now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string read_file(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int count_of(const std::string& text, const std::string& what)
{
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Waits until `file` holds `what` at least `times` times; false after 120 s.
bool wait_for(const std::string& file, const std::string& what, int times)
{
  const double end = now() + 120;
  while (now() < end) {
    if (count_of(read_file(file), what) >= times)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// User and system time of a process, in clock ticks.
long cpu_ticks(pid_t pid)
{
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos)
    return -1;
  std::istringstream in(stat.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; in >> field; ++i) {
    if (i == 14)
      utime = std::atol(field.c_str());
    if (i == 15) {
      stime = std::atol(field.c_str());
      break;
    }
  }
  return utime + stime;
}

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
  const std::string& home = scratch.home;
  std::ofstream(dir + "/plain.txt") << session(lines, true);
  std::ofstream(dir + "/mixed.txt") << session(lines, false);
  const std::string events = dir + "/events";

  const std::string server_command = "echo $$ > " + dir + "/server.pid; exec " TAVLIN_BINARY_DIR
                                     "/tools/test_game_server > " + events + " 2>/dev/null";
  FILE* server = popen(server_command.c_str(), "w");
  if (!server || !wait_for(events, "\nca ", 1)) {
    fprintf(stderr, "soak_bench: the test game server did not start\n");
    return 1;
  }
  setvbuf(server, nullptr, _IONBF, 0);
  const pid_t server_pid = std::atoi(read_file(dir + "/server.pid").c_str());
  std::string port, ca;
  {
    std::istringstream in(read_file(events));
    std::string word, address;
    in >> word >> address >> port >> word >> ca;
  }

  const pid_t client = fork();
  if (client == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("TAVLIN_SERVER", ("localhost:" + port).c_str(), 1);
    setenv("TAVLIN_CA_FILE", ca.c_str(), 1);
    setenv("TAVLIN_WEB_HOST", "127.0.0.1:9", 1);  // no web host: the updater fails quietly
    setenv("GDK_BACKEND", "x11", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    if (chdir(dir.c_str()) != 0)
      _exit(127);
    execl(TAVLIN_BINARY_DIR "/client/tavlin", "tavlin", static_cast<char*>(nullptr));
    _exit(127);
  }
  auto fail = [&](const char* what) {
    fprintf(stderr, "soak_bench: %s\n", what);
    kill(client, SIGKILL);
    waitpid(client, nullptr, 0);
    pclose(server);
    return 1;
  };
  if (!wait_for(events, "login _Tavlin", 1))
    return fail("the client did not log in");
  const std::string login = "send ;slogin;Visitor;elogin;\n";
  fputs(login.c_str(), server);
  if (!wait_for(events, "line tvlstatus", 1))
    return fail("the client did not start playing");

  const long rss_before = bench::resident_kb(client);
  double elapsed[2];
  const char* const files[2] = {"plain.txt", "mixed.txt"};
  for (int run = 0; run < 2; ++run) {
    const double start = now();
    fputs(("sendfile " + dir + "/" + files[run] + "\n" + login).c_str(), server);
    if (!wait_for(events, "line tvlstatus", 2 + run))
      return fail("a session did not end");
    elapsed[run] = now() - start;
  }
  const long rss_after = bench::resident_kb(client);

  const long client_before = cpu_ticks(client), server_before = cpu_ticks(server_pid);
  std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
  const long client_idle = cpu_ticks(client) - client_before, server_idle = cpu_ticks(server_pid) - server_before;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));

  const double raw_bytes = static_cast<double>(session(lines, false).size()) / lines;
  printf("soak_lines_per_second: %.0f lines/s (baseline plain text: %.0f lines/s)\n", lines / elapsed[1],
         lines / elapsed[0]);
  printf("soak_rss_bytes_per_line: %.0f bytes (baseline raw line: %.0f bytes)\n",
         (rss_after - rss_before) * 1024.0 / (2.0 * lines), raw_bytes);
  printf("soak_idle_cpu_percent: %.2f %% (baseline idle test game server: %.2f %%)\n",
         100.0 * client_idle / tick / idle_seconds, 100.0 * server_idle / tick / idle_seconds);

  kill(client, SIGKILL);
  waitpid(client, nullptr, 0);
  fputs("quit\n", server);
  pclose(server);
  return 0;
}
