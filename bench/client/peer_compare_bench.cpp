// The client beside the terminal client TinTin++ (Debian's tt++), in one run
// on the same fixed-seed corpus of coloured 80-column lines, in interleaved
// rounds. Each figure is printed with both absolute values and their ratio
// (client against peer; below 1 means the client needs less):
//   intake on the packet link, 100 000 and 1 000 000 lines: the client gets
//     the corpus from the test game server as type 0x1100 packets; the peer
//     gets the same text from the raw TLS text server (it speaks no packets);
//   intake on the direct TLS link, 1 000 000 lines: both read the same text
//     from the raw TLS text server;
//   CPU while connected and idle, both over the same fixed interval, once
//     both have rested for 12 s after the text, with the toolkit's floor (a
//     frame and a 20 ms timer doing nothing) measured in the same window;
//   resident memory per stored line: growth of the resident set over the
//     first 100 000 lines, read from /proc as a user would, with the peer's
//     scrollback set to hold every line.
// Where no answer marks the end of the text (the raw TLS link has no tags),
// a run ends when the reader's CPU time stops growing: the time of its last
// busy sample. Without tt++ installed the client's own figures are printed.
//   peer_compare_bench [--small] [--rounds N]
// Needs an X display (the client opens its window there) and xdotool (to
// type the "ssl" command into the client).

#include "bench_support.h"
#include "loopback_socket.h"

#include <dirent.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string build_dir = TAVLIN_BINARY_DIR;
const char* const peer_path = "/usr/games/tt++";
// The largest scrollback the peer takes (a larger setting is refused, and
// its default of 10 000 lines stays): it holds every line of the memory
// figure's corpus.
constexpr int peer_buffer_lines = 1000000;

using bench::precise_cpu_seconds;

// Bytes waiting in the kernel on a loopback TCP connection, both ways (the
// sender's unacknowledged output and the reader's unread input), from
// /proc/net/tcp as the kernel reports them; -1 when the connection is not
// found.
long long bytes_in_flight(int server_port, int client_port)
{
  FILE* f = std::fopen("/proc/net/tcp", "r");
  if (!f)
    return -1;
  char line[512];
  long long total = -1;
  while (std::fgets(line, sizeof line, f)) {
    unsigned local_address, local_port, remote_address, remote_port, state;
    unsigned long long tx, rx;
    if (std::sscanf(line, " %*d: %x:%x %x:%x %x %llx:%llx", &local_address, &local_port, &remote_address,
                    &remote_port, &state, &tx, &rx) != 7)
      continue;
    const bool ours = (int(local_port) == server_port && int(remote_port) == client_port) ||
                      (int(local_port) == client_port && int(remote_port) == server_port);
    if (ours)
      total = (total < 0 ? 0 : total) + (long long)(tx + rx);
  }
  std::fclose(f);
  return total;
}

// Waits until `ready()` is true, nothing is left in flight (`in_flight()`
// is 0) and `pid` has been quiet for a while; the seconds from `start` to
// its last busy moment, or -1 on a time-out. Busy: a fifth of a 5 ms sample
// or more spent on a CPU; quiet: no busy sample, and under 5 % of a core,
// for a quarter of a second (a reader starved by a loaded machine still
// takes more than that).
double seconds_until_quiet(pid_t pid, bench::clock::time_point start, const std::function<bool()>& ready,
                           const std::function<long long()>& in_flight, double timeout = 900)
{
  constexpr double quiet_seconds = 0.25;
  struct sample {
    bench::clock::time_point at;
    double cpu;
  };
  std::vector<sample> samples{{bench::clock::now(), precise_cpu_seconds(pid)}};
  auto last_busy = samples.back().at;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const sample now{bench::clock::now(), precise_cpu_seconds(pid)};
    if (now.cpu < 0)
      return -1;
    const sample& before = samples.back();
    if (now.cpu - before.cpu > std::chrono::duration<double>(now.at - before.at).count() * 0.2)
      last_busy = now.at;
    samples.push_back(now);
    const double since_busy = std::chrono::duration<double>(now.at - last_busy).count();
    if (since_busy > quiet_seconds && ready() && in_flight() == 0) {
      // The CPU of the quiet window as a whole.
      size_t from = samples.size() - 1;
      while (from > 0 && std::chrono::duration<double>(now.at - samples[from].at).count() < quiet_seconds)
        --from;
      const double window = std::chrono::duration<double>(now.at - samples[from].at).count();
      if (now.cpu - samples[from].cpu < window * 0.05)
        return std::chrono::duration<double>(last_busy - start).count();
    }
    if (bench::seconds_since(start) > timeout)
      return -1;
  }
}

// A loopback port on which nothing listens (bound, never listening): a
// connect there is refused at once. Held while the object lives.
struct refused_port {
  int port = 0;
  int fd = bound_loopback_socket(&port);

  ~refused_port()
  {
    if (fd >= 0)
      close(fd);
  }
};

// The raw TLS text server of this build.
struct raw_server : bench::test_server {
  raw_server() : test_server("raw_text_server") {}

  // As `start`, saying so when it did not.
  bool started()
  {
    if (start())
      return true;
    std::fprintf(stderr, "raw text server did not start\n");
    return false;
  }

  // The port of the latest client that connected, or 0.
  int client_port()
  {
    const std::vector<std::string>& lines = process.lines();
    for (size_t i = lines.size(); i-- > 0;)
      if (lines[i].rfind("connected ", 0) == 0)
        return std::atoi(lines[i].c_str() + std::strlen("connected "));
    return 0;
  }

  // Sends the file to the connected reader; the seconds from now until the
  // reader `pid` has taken it all in, or -1.
  double send_and_wait(const std::string& file, pid_t pid)
  {
    const size_t from = process.lines().size();
    const auto start = bench::clock::now();
    process.write_line("sendfile " + file);
    return seconds_until_quiet(
        pid, start,
        [this, from] {
          const std::vector<std::string>& lines = process.lines();
          for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].rfind("sent ", 0) == 0)
              return true;
          return false;
        },
        [this] { return bytes_in_flight(port, client_port()); });
  }
};

// TinTin++ on a pseudo-terminal of 80 x 24 whose output a thread reads and
// drops (a terminal that keeps up), connected with its TLS session command to
// the raw server, its scrollback set to hold `buffer_lines`.
class peer_client {
public:
  peer_client(const std::string& home, int port, int buffer_lines)
  {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("HOME", home.c_str(), 1);
      setenv("TERM", "xterm", 1);
      const std::string buffer = "#config {buffer size} {" + std::to_string(buffer_lines) + "}";
      const std::string session = "#ssl {bench} {localhost} {" + std::to_string(port) + "}";
      execl(peer_path, peer_path, "-G", "-e", buffer.c_str(), "-e", session.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ > 0)
      drain_ = std::thread([this] {
        char scratch[65536];
        while (read(master_, scratch, sizeof scratch) > 0) {
        }
      });
  }
  ~peer_client()
  {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
      close(master_);
    if (drain_.joinable())
      drain_.join();
  }
  pid_t pid() const { return pid_; }

private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::thread drain_;
};

bool peer_installed() { return access(peer_path, X_OK) == 0; }

// The client against the test game server on the packet link, playing.
struct packet_client {
  bench::corpus_server server;
  std::unique_ptr<bench::program> client;

  bool start(const std::string& dir, const std::string& home)
  {
    if (!server.start()) {
      std::fprintf(stderr, "test game server did not start\n");
      return false;
    }
    client = server.start_client(dir, home);
    if (!client)
      return false;
    if (server.run_once("/dev/null") < 0) {
      std::fprintf(stderr, "the client did not answer the login tag\n");
      return false;
    }
    return true;
  }
};

// The client on the direct TLS link to the raw server: started against a
// refused packet port, then told "ssl <port>" through its input line.
struct ssl_client {
  refused_port refused;
  std::unique_ptr<bench::program> client;

  bool start(const std::string& dir, const std::string& home, raw_server& server)
  {
    const size_t from = server.process.lines().size();
    client = std::make_unique<bench::program>(
        std::vector<std::string>{build_dir + "/client/tavlin"},
        std::map<std::string, std::string>{{"HOME", home},
                                           {"TAVLIN_SERVER", "localhost:" + std::to_string(refused.port)},
                                           {"TAVLIN_CA_FILE", server.ca_file}},
        dir, false);
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (!bench::type_into_client(client->pid(), "ssl " + std::to_string(server.port)))
        continue;
      if (server.process.wait_for("connected", from, 10) >= 0)
        return true;
    }
    std::fprintf(stderr, "the client did not open the direct TLS link\n");
    return false;
  }
};

struct pair_figure {
  std::vector<double> client, peer;
};

void print_pair(const char* name, const pair_figure& figure, const char* unit, bool higher_is_better,
                const char* note)
{
  const double c = bench::median(figure.client);
  if (figure.peer.empty()) {
    std::printf("%s: %.2f %s (client; peer not measured) %s\n", name, c, unit, note);
    return;
  }
  const double p = bench::median(figure.peer);
  const double ratio = p > 0 ? c / p : 0;
  std::printf("%s: %.2f %s (peer TinTin++: %.2f %s; client/peer %.2f, %s; %s)\n", name, c, unit, p, unit, ratio,
              higher_is_better ? "higher is better" : "lower is better", note);
}

double lines_per_second(int lines, double seconds) { return seconds > 0 ? lines / seconds : 0; }

}  // namespace

int main(int argc, char** argv)
{
  const bool small = bench::small_run(argc, argv);
  int rounds = small ? 1 : 3;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--rounds") == 0)
      rounds = std::max(1, std::atoi(argv[i + 1]));
  const int short_lines = small ? 5000 : 100000;
  const int long_lines = small ? 10000 : 1000000;
  const double idle_interval = small ? 1.0 : 10.0;
  // Idle is measured once the reader has rested this long after the text:
  // the input line's caret blinks for 10 s after the login tag gives it the
  // focus (the toolkit's blink time-out), a repaint every 0.6 s that an idle
  // player no longer sees; the peer's terminal pays its own caret, outside it.
  const auto idle_settle = std::chrono::milliseconds(small ? 500 : 12000);
  const bool with_peer = peer_installed();
  if (!with_peer)
    std::printf("peer: TinTin++ is not installed (%s): the client's own figures only\n", peer_path);

  const bench::scratch_dir scratch;
  if (!scratch.ok())
    return 1;
  const std::string short_file = scratch.dir + "/short.txt";
  const std::string long_file = scratch.dir + "/long.txt";
  if (!bench::write_file(short_file, bench::make_corpus(short_lines)) ||
      !bench::write_file(long_file, bench::make_corpus(long_lines))) {
    std::fprintf(stderr, "cannot write the corpus\n");
    return 1;
  }

  pair_figure intake_short, intake_long, intake_ssl, idle, memory;
  std::vector<double> idle_floor;
  for (int round = 0; round < rounds; ++round) {
    // Each reader keeps its settings in a directory of its own.
    const auto home_of = [&](const char* reader) {
      const std::string home = scratch.dir + "/" + reader + "-home-" + std::to_string(round);
      mkdir(home.c_str(), 0700);
      return home;
    };
    // The client on the direct TLS link (first: its input line is typed into
    // through the X server, with no other client window open).
    {
      raw_server server;
      if (!server.started())
        return 1;
      ssl_client ssl;
      if (!ssl.start(scratch.dir, home_of("ssl"), server))
        return 1;
      const double ssl_seconds = server.send_and_wait(long_file, ssl.client->pid());
      if (ssl_seconds < 0) {
        std::fprintf(stderr, "the client did not take the corpus on the direct TLS link\n");
        return 1;
      }
      intake_ssl.client.push_back(lines_per_second(long_lines, ssl_seconds));
    }
    // The client on the packet link: memory over the first short corpus
    // (an empty scrollback), intake of both corpora; it then stays connected
    // for the idle figure, taken beside the peer's.
    packet_client c;
    if (!c.start(scratch.dir, home_of("client")))
      return 1;
    const long before = bench::resident_kb(c.client->pid());
    const double seconds = c.server.run_once(short_file);
    if (seconds < 0) {
      std::fprintf(stderr, "the client did not answer after the corpus\n");
      return 1;
    }
    memory.client.push_back((bench::resident_kb(c.client->pid()) - before) * 1024.0 / short_lines);
    intake_short.client.push_back(lines_per_second(short_lines, seconds));
    const double long_seconds = c.server.run_once(long_file);
    if (long_seconds < 0) {
      std::fprintf(stderr, "the client did not answer after the long corpus\n");
      return 1;
    }
    intake_long.client.push_back(lines_per_second(long_lines, long_seconds));
    // The peer: memory and intake of the short corpus, the long corpus; it
    // too stays connected for the idle figure.
    std::unique_ptr<raw_server> peer_server;
    std::unique_ptr<peer_client> peer;
    if (with_peer) {
      peer_server = std::make_unique<raw_server>();
      if (!peer_server->started())
        return 1;
      peer = std::make_unique<peer_client>(home_of("peer"), peer_server->port, peer_buffer_lines);
      if (peer_server->process.wait_for("connected", 0, 30) < 0) {
        std::fprintf(stderr, "TinTin++ did not connect\n");
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const long peer_before = bench::resident_kb(peer->pid());
      const double peer_seconds = peer_server->send_and_wait(short_file, peer->pid());
      if (peer_seconds < 0) {
        std::fprintf(stderr, "TinTin++ did not take the corpus\n");
        return 1;
      }
      memory.peer.push_back((bench::resident_kb(peer->pid()) - peer_before) * 1024.0 / short_lines);
      intake_short.peer.push_back(lines_per_second(short_lines, peer_seconds));
      const double peer_long_seconds = peer_server->send_and_wait(long_file, peer->pid());
      if (peer_long_seconds < 0) {
        std::fprintf(stderr, "TinTin++ did not take the long corpus\n");
        return 1;
      }
      // The peer reads every link the same way: one figure serves both.
      intake_long.peer.push_back(lines_per_second(long_lines, peer_long_seconds));
      intake_ssl.peer.push_back(lines_per_second(long_lines, peer_long_seconds));
    }
    // Idle: the readers, each holding its text, over the same window. What a
    // wake-up costs on this machine drifts by two or three times from one
    // minute to the next with nothing changed in the program; windows taken
    // one after the other would compare the minutes as much as the programs.
    // Beside them, the toolkit's own floor: a frame and a 20 ms timer that
    // does nothing, the least any program built like the client pays.
    bench::program floor({build_dir + "/bench/toolkit_tick_floor"}, {}, scratch.dir, false);
    if (!floor.running()) {
      std::fprintf(stderr, "the toolkit floor program did not start\n");
      return 1;
    }
    std::vector<bench::cpu_reading> idle_readers{bench::process_cpu(c.client->pid()), bench::process_cpu(floor.pid())};
    if (peer)
      idle_readers.push_back(bench::process_cpu(peer->pid()));
    const std::vector<double> idle_percent =
        bench::cpu_percent_over_one_window(idle_readers, idle_settle, idle_interval);
    idle.client.push_back(idle_percent[0]);
    idle_floor.push_back(idle_percent[1]);
    if (peer)
      idle.peer.push_back(idle_percent[2]);
  }

  char note[128];
  std::snprintf(note, sizeof note, "%d lines, median of %d", short_lines, rounds);
  print_pair("intake_packet_link_short", intake_short, "lines/s", true, note);
  std::snprintf(note, sizeof note, "%d lines, median of %d", long_lines, rounds);
  print_pair("intake_packet_link_long", intake_long, "lines/s", true, note);
  print_pair("intake_direct_tls_link_long", intake_ssl, "lines/s", true, note);
  std::snprintf(note, sizeof note, "connected and idle for %.0f s, median of %d", idle_interval, rounds);
  print_pair("idle_cpu", idle, "% of a core", false, note);
  const double f = bench::median(idle_floor);
  std::printf("idle_cpu_toolkit_floor: %.2f %% of a core (a toolkit frame with a 20 ms timer doing nothing, in the "
              "same window; client/floor %.2f",
              f, f > 0 ? bench::median(idle.client) / f : 0);
  if (!idle.peer.empty())
    std::printf(", peer/floor %.2f", f > 0 ? bench::median(idle.peer) / f : 0);
  std::printf("; median of %d)\n", rounds);
  std::snprintf(note, sizeof note, "growth over the first %d lines, median of %d", short_lines, rounds);
  print_pair("resident_per_line", memory, "B", false, note);
  return 0;
}
