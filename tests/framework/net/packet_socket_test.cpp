/*
 * Checks the default behaviour of vorn_server_socket_packet_base through a bare subclass that
 * supplies names, records every delayed-close reason and ignores external packets and
 * transactions. Sockets are made with new and left to the socket world. empty_world_now at the end
 * of each test fails and removes them.
 */
#include "log_capture.h"
#include "packet_world_fixture.h"
#include "vorn_server_socket_packet_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A packet socket that relies on every default login handler.
struct bare_packet_socket : vorn_server_socket_packet_base {
  // Reasons passed to do_delayed_close, in order, with "(none)" standing for a null reason.
  std::vector<std::string> closes;
  bare_packet_socket() : vorn_server_socket_packet_base(0) {}
  const char* get_socket_name() const override { return "bare"; }
  const char* get_socket_type() const override { return "test"; }
  void do_delayed_close(const char* reason) override
  {
    closes.push_back(reason ? reason : "(none)");
    // Passes on to the base class, so the close still goes ahead after being recorded.
    vorn_server_socket_writeable::do_delayed_close(reason);
  }
  void do_transport_failed_close(const char* reason) override
  {
    vorn_server_socket_writeable::do_transport_failed_close(reason);
  }
  void process_received_packet_external(vorn_socket_packet_buffer*) override {}
  int process_received_transaction_external(vorn_socket_packet_transaction*) override { return 0; }
};

// Each default login handler must log its "handler not set up" line and close with its own reason;
// every row gets a fresh socket, so closes holds exactly that row's reason.
TEST(PacketSocket, DefaultLoginHandlersLogAndClose)
{
  struct row {
    void (*fire)(bare_packet_socket*);
    const char* line;
    const char* reason;
  } rows[] = {
      {[](bare_packet_socket* s) { s->report_client_auth_failure("x"); },
       "Error in vorn_server_socket_packet_base::report_client_auth_failure(), handler not set up.",
       "no client auth failure handler"},
      {[](bare_packet_socket* s) { s->report_client_auth_success("x"); },
       "Error in vorn_client_socket_packet_base::report_client_auth_success(), handler not set up.",
       "no client auth success handler"},
      {[](bare_packet_socket* s) { s->handle_incoming_username("x"); },
       "Error in vorn_server_socket_packet_base::handle_incoming_username(), handler not set up.",
       "no username handler"},
      {[](bare_packet_socket* s) { s->report_server_auth_failure("x"); },
       "Error in vorn_server_socket_packet_base::report_server_auth_failure(), handler not set up.",
       "no server auth failure handler"},
      {[](bare_packet_socket* s) { s->report_server_auth_success("x"); },
       "Error in vorn_server_socket_packet_base::report_server_auth_success(), handler not set up.",
       "no server auth success handler"},
  };
  for (const row& r : rows) {
    log_capture log;
    bare_packet_socket* socket = new bare_packet_socket;  // the world owns it
    r.fire(socket);
    EXPECT_TRUE(log.contains(r.line)) << r.reason;
    EXPECT_EQ(std::vector<std::string>{r.reason}, socket->closes);
  }
  empty_world_now();
}

// A set error flag on the framer turns into the write error once; the second get_write_error
// returns null.
TEST(PacketSocket, StoreFailureBecomesTheWriteErrorOnce)
{
  bare_packet_socket* socket = new bare_packet_socket;
  EXPECT_EQ(nullptr, socket->get_write_error());
  socket->manager.framer.error_flag = 1;
  EXPECT_STREQ("unable to store packet, out of space", socket->get_write_error());
  EXPECT_EQ(nullptr, socket->get_write_error());
  empty_world_now();
}

// After close_delayed, the socket's second_tick must not advance the manager's login ticks, so
// auth_ticks stays 0 through 20 ticks and no login timeout can fire while closing.
TEST(PacketSocket, NoTickWhileClosing)
{
  bare_packet_socket* socket = new bare_packet_socket;
  socket->manager.start_client_auth("_Tavlin", "grevorn", 0);
  socket->close_delayed("going");
  for (int i = 0; i < 20; ++i)
    socket->second_tick();
  EXPECT_EQ(0, socket->manager.auth_ticks);
  empty_world_now();
}

}  // namespace
