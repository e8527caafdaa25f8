#pragma once
// The benchmarks' same-run baseline for received text: the framework's TLS
// packet link to the test game server, logged in as the client logs in, with
// no window and no display. Received game text is split into lines, its
// colour codes stripped, and each line kept in memory; a line holding the
// login tag's marker is answered at once with a status line, as the client
// answers the login tag. Header only; main thread only.

#include "bench_support.h"

#include "vorn_remote_server_entry.h"
#include "vorn_server_clock.h"
#include "vorn_server_socket.h"
#include "vorn_server_socket_remote_connection.h"
#include "vorn_socket_packet_buffer.h"
#include "vorn_ssl_context.h"

#include <sys/time.h>

namespace bench {

class baseline_link : public vorn_remote_server_entry {
public:
  static constexpr const char* marker = ";slogin;";

  baseline_link(int port, const std::string& ca_file)
  {
    vorn_ssl_set_peer_trust_file(ca_file.c_str());
    ready_ = init_ssl() == 1;
    flags = VORN_ENTRY_OUTGOING;
    set_name("baseline");
    set_host("127.0.0.1");
    this->port = port;
    set_username("_Tavlin");
    set_password("grevorn");
    password_mode = 1;
    update_clock();
    if (ready_)
      ready_ = start_connection() == 1;
  }

  bool ready() const { return ready_; }
  bool confirmed() const { return confirmed_; }
  // Runs the link until its login is confirmed (at most 30 s); false, having
  // said so, when it was not.
  bool log_in()
  {
    const auto give_up = clock::now() + std::chrono::seconds(30);
    while (ready() && !confirmed() && clock::now() < give_up)
      iterate(5);
    if (!confirmed())
      std::fprintf(stderr, "the baseline link did not log in\n");
    return confirmed();
  }

  void process_received_packet(vorn_socket_packet_buffer* packet) override
  {
    if (packet->get_type() != 0x1100)
      return;
    const char* text = reinterpret_cast<const char*>(packet->data + packet->read_position);
    const int length = packet->unread();
    for (int i = 0; i < length; ++i) {
      const char c = text[i];
      if (in_escape_) {
        // A colour sequence ends at its first letter.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
          in_escape_ = false;
        continue;
      }
      if (c == 27) {
        in_escape_ = true;
        continue;
      }
      if (c != '\n') {
        partial_ += c;
        continue;
      }
      stored.push_back(partial_);
      partial_.clear();
    }
    if (partial_.find(marker) != std::string::npos) {
      partial_.clear();
      vorn_socket_packet_buffer* reply = vorn_socket_packet_buffer_new(0x1100);
      const char status[] = "tvlstatus baseline\n";
      reply->add_data(status, int(sizeof status - 1));
      write_queue_packet(reply);
    }
  }
  int process_received_transaction(vorn_socket_packet_transaction*) override { return 0; }
  void connection_status_report(int status, const char*) override
  {
    if (status == VORN_STATUS_CONFIRMED)
      confirmed_ = true;
  }

  // One framework iteration's passes; with `wait_ms` it first waits that
  // long for the link to become readable.
  void iterate(int wait_ms)
  {
    if (wait_ms > 0 && socket && socket->descriptor.descriptor >= 0) {
      pollfd readable{socket->descriptor.descriptor, POLLIN, 0};
      poll(&readable, 1, wait_ms);
    }
    const long second = update_clock();
    vorn_server_socket::read_sockets();
    vorn_server_socket::process_sockets_input();
    if (second != last_second_) {
      last_second_ = second;
      vorn_server_socket::sockets_second_tick();
      remote_server_entries_tick();
    }
    vorn_server_socket::write_sockets();
  }

  std::vector<std::string> stored;

private:
  // The framework's clock, as its main loop keeps it; the current second.
  static long update_clock()
  {
    timeval now;
    gettimeofday(&now, nullptr);
    vorn_server_clock_seconds = now.tv_sec;
    vorn_server_clock_useconds = int64_t(now.tv_sec) * 1000000 + now.tv_usec;
    return now.tv_sec;
  }

  bool ready_ = false;
  bool confirmed_ = false;
  bool in_escape_ = false;
  std::string partial_;
  long last_second_ = 0;
};

}  // namespace bench
