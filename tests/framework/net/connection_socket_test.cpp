/*
 * Tests outgoing connects, listeners and the connection state helpers inside the socket world
 * fixture. Each test makes sockets with new, then drives them through the fixture's iterate() or
 * the static vorn_server_socket passes (input, read, write). Results are read back from
 * connection_record fields, socket state and lines caught by log_capture. Timeouts are driven by
 * writing vorn_server_clock_seconds directly rather than waiting.
 */
#include "log_capture.h"
#include "loopback_socket.h"
#include "socket_world_fixture.h"
#include "vorn_server_clock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Adds nothing to socket_world_test, so these tests share its setup under their own suite name.
class connection_socket : public socket_world_test {};

// A loopback listener outside the socket world that never accepts, with its
// backlog already filled, so that further connects stay pending.
struct full_listener {
  int fd = -1;
  int filler = -1;
  int port = 0;
  full_listener()
  {
    fd = loopback_listener(0, &port);
    filler = connect_to_loopback(port);
  }
  // Closes the filler connection before the listener, the reverse of the order they were opened
  // in.
  ~full_listener()
  {
    close(filler);
    close(fd);
  }
};

TEST_F(connection_socket, a_refused_connect_fails_within_one_iteration_with_the_exact_reason)
{
  connection_record* record = new_record();
  auto* socket = new recording_connection(record, 0, 0);
  // closed_loopback_port() supplies a loopback port with no listener, so the connect is refused.
  int started = socket->start_connection("127.0.0.1", closed_loopback_port());
  // A result of 0 or 1 means the start was accepted; -1 (see the later tests) means it was refused
  // outright.
  ASSERT_GE(started, 0);
  iterate();
  ASSERT_EQ(record->start_failures.size(), 1u);
  // Refused at once: the start reports "timed out" in the next input pass;
  // refused later: the outcome of the connect is the refusal.
  EXPECT_EQ(record->start_failures[0], started == 0 ? "connection start timed out" : "connection refused");
  EXPECT_EQ(record->successes, 0);
}

TEST_F(connection_socket, a_connect_that_never_completes_times_out_after_ten_seconds)
{
  full_listener listener;
  connection_record* record = new_record();
  auto* socket = new recording_connection(record, 0, 0);
  ASSERT_EQ(socket->start_connection("127.0.0.1", listener.port), 1);
  ASSERT_EQ(socket->state, VORN_STATE_CONNECTING);
  EXPECT_STREQ(socket->get_state_name(), "(attempting connection)");
  // The timeout is counted from the clock value at the moment the connect started.
  int64_t start = vorn_server_clock_seconds;

  // At 9 seconds elapsed the connect must still be pending, with no failure recorded.
  vorn_server_clock_seconds = start + 9;
  iterate();
  EXPECT_TRUE(record->start_failures.empty());
  EXPECT_EQ(socket->state, VORN_STATE_CONNECTING);

  // At exactly 10 seconds the limit is reached, so the check fires at 10 elapsed seconds, not only
  // after it.
  vorn_server_clock_seconds = start + 10;
  log_capture log;
  // Running the input pass by itself shows that the connect timeout is checked during input
  // processing.
  vorn_server_socket::process_sockets_input();
  EXPECT_EQ(record->start_failures, std::vector<std::string>{"connection start timed out"});
}

TEST_F(connection_socket, invalid_starts_are_refused)
{
  log_capture log;
  auto* socket = new recording_connection(new_record(), 0, 0);
  // Port 0 is rejected before any descriptor is opened.
  EXPECT_EQ(socket->start_connection("127.0.0.1", 0), -1);
  EXPECT_TRUE(log.contains("Invalid port number passed in to start_connection()"));
}

TEST_F(connection_socket, a_descriptor_beyond_the_select_sets_is_refused_at_start)
{
  // Fill every descriptor below 1024 so that the socket gets a larger one.
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  if (saved.rlim_max < 1100)
    GTEST_SKIP() << "the descriptor limit is too low to reach 1024";
  rlimit raised = saved;
  // Raises the soft limit to 1100 so that descriptors up to 1023 and one more can be opened.
  if (raised.rlim_cur < 1100)
    raised.rlim_cur = 1100;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
  std::vector<int> fillers;
  for (;;) {
    int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    fillers.push_back(fd);
    // open() returns the lowest free descriptor, so once 1023 is handed out every lower one is
    // taken and the socket must get 1024 or higher.
    if (fd >= 1023)
      break;
  }
  log_capture log;
  int open_before = vorn_network_socket_open_count();
  auto* socket = new recording_connection(new_record(), 0, 0);
  int started = socket->start_connection("127.0.0.1", 1);
  // The fillers are closed and the limit is restored before the checks, so the process is set back
  // whatever the results.
  for (int fd : fillers)
    close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(started, -1);
  EXPECT_EQ(socket->descriptor.descriptor, -1);
  // An unchanged open count shows the oversized descriptor was not kept as an open network socket.
  EXPECT_EQ(vorn_network_socket_open_count(), open_before);
  // Matches any descriptor from 1024 to 1099, since for example 1024 prints as "descriptor 1024".
  EXPECT_TRUE(log.contains("Error in vorn_server_socket_writeable::start_connection(), descriptor 10"));
  EXPECT_TRUE(log.contains("does not fit the select sets (limit 1024), refusing it."));
}

TEST_F(connection_socket, a_listener_on_a_port_in_use_fails_with_a_log_line)
{
  std::deque<connection_record> accepted;
  auto* first = new recording_listener(&accepted, 0);
  ASSERT_EQ(first->open_listener("127.0.0.1", 0), 1);
  log_capture log;
  auto* second = new recording_listener(&accepted, 0);
  // Binding a port already in use returns 0 and leaves the descriptor at -1.
  EXPECT_EQ(second->open_listener("127.0.0.1", first->bound_port()), 0);
  EXPECT_EQ(second->descriptor.descriptor, -1);
  EXPECT_TRUE(log.contains("unable to listen on 127.0.0.1:" + std::to_string(first->bound_port()) +
                           ": address in use."));
  // The stop takes effect during read_sockets; after that the failed second listener is still
  // registered and now comes first in the listening list.
  first->stop_listening();
  vorn_server_socket::read_sockets();
  EXPECT_EQ(vorn_server_socket::first_listening_socket(), second);
}

TEST_F(connection_socket, nothing_is_written_before_a_connect_has_finished)
{
  full_listener listener;
  connection_record* record = new_record();
  auto* socket = new recording_connection(record, 0, 0);
  ASSERT_EQ(socket->start_connection("127.0.0.1", listener.port), 1);
  socket->queue_frame("early");
  vorn_server_socket::write_sockets();
  // The frame stays queued because the socket is still connecting, and holding it back is not
  // counted as a transport failure.
  EXPECT_EQ(socket->frames_waiting(), 1u);
  EXPECT_TRUE(record->transport_failures.empty());
}

TEST_F(connection_socket, state_names)
{
  const struct {
    int state;
    const char* name;
  } cases[] = {{0, "(not connected)"}, {1, "(attempting connection)"}, {3, "(ssl connecting)"},
               {4, "(ssl accepting)"}, {9, "(connected)"},           {2, "(unknown or bogus state)"},
               {7, "(unknown or bogus state)"}};
  for (const auto& c : cases)
    EXPECT_STREQ(vorn_connection_state_name(c.state), c.name);
}

TEST_F(connection_socket, reading_an_unconnected_socket_is_reported)
{
  log_capture log;
  auto* socket = new recording_connection(new_record(), 0, 0);
  socket->read_fd();
  // A freshly built socket is in state 0, which is what the message reports.
  EXPECT_TRUE(log.contains("Error in read_fd(), read on unconnected socket?  Socket state 0."));
}

TEST_F(connection_socket, the_default_handlers_say_that_none_is_defined)
{
  // Overrides only the required hooks and leaves start_connection_success and
  // start_connection_failed alone, so the base versions run and log their errors.
  struct bare_connection : vorn_server_socket_writeable {
    bare_connection() : vorn_server_socket_writeable(0, 0) {}
    const char* get_socket_name() const override { return "bare"; }
    const char* get_socket_type() const override { return "test"; }
    void process_input() override {}
    void second_tick() override {}
    void do_delayed_close(const char* reason) override { vorn_server_socket_writeable::do_delayed_close(reason); }
    void do_transport_failed_close(const char* reason) override
    {
      vorn_server_socket_writeable::do_transport_failed_close(reason);
    }
    const char* get_write_error() override { return nullptr; }
    vorn_socket_buffer* get_outgoing_frame() override { return nullptr; }
    void read_connected_data() override {}
  };
  log_capture log;
  auto* socket = new bare_connection;
  socket->start_connection_success();
  socket->start_connection_failed("x");
  EXPECT_TRUE(log.contains("Error in vorn_server_socket_writeable::start_connection_success(), no handler defined."));
  EXPECT_TRUE(log.contains("Error in vorn_server_socket_writeable::start_connection_failed(), no handler defined."));
}

} // namespace
