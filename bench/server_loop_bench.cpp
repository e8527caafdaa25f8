// Idle cost of one framework main-loop iteration with a handful of idle,
// connected loopback sockets in the socket world, in microseconds, beside
// the cost of the two bare zero-timeout selects over the same descriptors
// (the floor any iteration pays). The client runs 50 iterations per second;
// the share of one core that costs is printed too.
//   server_loop_bench [--small]

#include "idle_connection_socket.h"
#include "vorn_listening_socket.h"
#include "vorn_server_main.h"
#include "vorn_server_socket_writeable.h"

#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int idle_pairs = 4;  // 4 outgoing + 4 accepted + the listener: 9 sockets

// Accepts each connection as an idle socket and keeps it, so main can count them and reach their
// descriptors.
class idle_listener : public vorn_listening_socket {
public:
  const char* get_socket_name() const override { return "idle listener"; }
  const char* get_socket_type() const override { return "bench"; }
  vorn_server_socket_writeable* create_accepted_socket() override
  {
    idle_connection_socket* socket = new idle_connection_socket;
    accepted.push_back(socket);
    return socket;
  }
  std::vector<idle_connection_socket*> accepted;
};

// Total elapsed divided by count: the average per iteration.
double microseconds_since(std::chrono::steady_clock::time_point start, int count)
{
  std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / count;
}

}  // namespace

int main(int argc, char** argv)
{
  bool small = argc > 1 && strcmp(argv[1], "--small") == 0;
  const int iterations = small ? 2000 : 200000;

  // On a failed boot the program exits 1 before any socket exists.
  if (!vorn_server_main_boot(0, nullptr)) {
    fprintf(stderr, "boot failed\n");
    return 1;
  }
  idle_listener* listener = new idle_listener;
  // Port 0 lets the system pick a free port; bound_port() reads it back for the connects.
  if (!listener->open_listener("127.0.0.1", 0)) {
    fprintf(stderr, "listen failed\n");
    return 1;
  }
  std::vector<idle_connection_socket*> outgoing;
  for (int i = 0; i < idle_pairs; ++i) {
    idle_connection_socket* socket = new idle_connection_socket;
    socket->start_connection("127.0.0.1", listener->bound_port());
    outgoing.push_back(socket);
  }
  // Runs the loop until the listener holds all four accepted sockets and each outgoing one is
  // connected, giving up after 100000 iterations and measuring whatever is connected then.
  for (int settle = 0; settle < 100000; ++settle) {
    vorn_server_main_loop_once();
    bool all_connected = static_cast<int>(listener->accepted.size()) == idle_pairs;
    for (idle_connection_socket* socket : outgoing)
      all_connected = all_connected && socket->state == VORN_STATE_CONNECTED;
    if (all_connected)
      break;
  }

  // With all pairs connected: 4 outgoing, 4 accepted and the listener, 9 descriptors.
  std::vector<int> descriptors;
  for (idle_connection_socket* socket : outgoing)
    descriptors.push_back(socket->descriptor.descriptor);
  for (idle_connection_socket* socket : listener->accepted)
    descriptors.push_back(socket->descriptor.descriptor);
  descriptors.push_back(listener->descriptor.descriptor);
  // select takes the highest descriptor plus one.
  int highest = 0;
  for (int fd : descriptors)
    highest = fd > highest ? fd : highest;

  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < iterations; ++i) {
    // Pass 0 polls for reading, pass 1 for writing, each with the exception set; the sets are
    // rebuilt every time because select overwrites them.
    for (int pass = 0; pass < 2; ++pass) {
      fd_set first, second;
      FD_ZERO(&first);
      FD_ZERO(&second);
      for (int fd : descriptors) {
        FD_SET(fd, &first);
        FD_SET(fd, &second);
      }
      // A zero timeout makes select poll and return at once.
      timeval none = {0, 0};
      select(highest + 1, pass ? nullptr : &first, pass ? &first : nullptr, &second, &none);
    }
  }
  double baseline = microseconds_since(start, iterations);

  start = std::chrono::steady_clock::now();
  for (int i = 0; i < iterations; ++i)
    vorn_server_main_loop_once();
  double per_iteration = microseconds_since(start, iterations);

  printf("idle_sockets: %d count\n", static_cast<int>(descriptors.size()));
  printf("loop_iteration_idle: %.3f us (baseline two_bare_zero_timeout_selects: %.3f us)\n",
         per_iteration, baseline);
  // Microseconds per iteration × 50 per second ÷ 1e6 × 100 %: 20 us prints 20 × 50 / 10000 =
  // 0.1000 %.
  printf("core_share_at_50_iterations_per_second: %.4f %% (baseline: %.4f %%)\n",
         per_iteration * 50 / 10000.0, baseline * 50 / 10000.0);
  // Exits 0 only when shutdown returns 1.
  return vorn_server_main_shutdown() == 1 ? 0 : 1;
}
