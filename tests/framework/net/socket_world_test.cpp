/*
 * Checks the socket world through the socket_world_test fixture, using recording connections and
 * listeners that tally each callback in a connection_record: successes, accepted, received bytes,
 * delayed closes, transport failures and destruction. The tests drive the world by hand with
 * read_sockets and write_sockets passes or with iterate and iterate_until, and they move
 * vorn_server_clock_seconds directly to reach time limits. The order they pin down is this: a
 * failure or a delayed close only marks a socket, and a later read pass ends it. A socket that
 * still holds a reference is parked on the destruct chain, and the end of a write pass deletes it
 * once its count has dropped. Records come from new_record and are read after their socket is
 * gone, so they outlive it.
 */
#include "log_capture.h"
#include "socket_world_fixture.h"
#include "vorn_server_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Adds a loopback client and server pair to the fixture; the pointers here only observe sockets
// made with new, and no test deletes them itself.
class socket_world : public socket_world_test {
protected:
  // A plain TCP connection over loopback: the client socket and the
  // accepted one, both connected.
  void connect_pair()
  {
    // Port 0 in open_listener below lets the system choose a free port, and bound_port reads it
    // back for the client.
    listener = new recording_listener(&accepted_records, 0);
    ASSERT_EQ(listener->open_listener("127.0.0.1", 0), 1);
    client_record = new_record();
    client = new recording_connection(client_record, 0, 0);
    ASSERT_EQ(client->start_connection("127.0.0.1", listener->bound_port()), 1);
    // The client's success and the listener's new connection can arrive in different iterations,
    // so both are awaited together before connections.front() is used.
    ASSERT_TRUE(iterate_until([&] { return client_record->successes == 1 && !listener->connections.empty(); }));
    server = listener->connections.front();
    server_record = server->record;
    // The accepted callback can come an iteration after the socket appears in the listener's list,
    // so it gets a wait of its own.
    ASSERT_TRUE(iterate_until([&] { return server_record->accepted == 1; }));
  }

  // A deque keeps earlier records at fixed addresses when later ones are appended, and the record
  // pointers taken from accepted sockets depend on that.
  std::deque<connection_record> accepted_records;
  recording_listener* listener = nullptr;
  recording_connection* client = nullptr;
  recording_connection* server = nullptr;
  connection_record* client_record = nullptr;
  connection_record* server_record = nullptr;
};

TEST_F(socket_world, an_empty_world_passes_without_doing_anything)
{
  log_capture log;
  iterate();
  vorn_server_socket::sockets_second_tick();
  EXPECT_EQ(world_size(), 0);
  EXPECT_EQ(log.text(), "");
  // With no descriptors, no sets and a zero timeout, socket_select must return 0 at once rather
  // than block or fail.
  EXPECT_EQ(socket_select(0, nullptr, nullptr, nullptr, 0), 0);
}

TEST_F(socket_world, data_flows_both_ways_over_a_plain_connection)
{
  connect_pair();
  EXPECT_STREQ(server->ip_text, "127.0.0.1");
  EXPECT_STREQ(client->get_state_name(), "(connected)");
  // queue_frame only queues the text; the iterate_until loop below runs the write and read passes
  // that carry it across.
  client->queue_frame("from the client");
  server->queue_frame("from the server");
  ASSERT_TRUE(iterate_until([&] {
    return server_record->received == "from the client" && client_record->received == "from the server";
  }));
}

// transport_failed records the failure and drops the state at once, but the socket survives until
// the next read pass, and that pass must end it without reading what is waiting.
TEST_F(socket_world, a_transport_failure_destroys_the_socket_in_the_next_read_pass_before_any_read)
{
  connect_pair();
  server->queue_frame("never read");
  // This write pass puts the server's frame on the wire, so the client has unread data in its
  // receive buffer when it fails.
  vorn_server_socket::write_sockets();
  client->transport_failed("test failure");
  EXPECT_EQ(client_record->transport_failures, std::vector<std::string>{"test failure"});
  EXPECT_EQ(client->state, VORN_STATE_NOT_CONNECTED);
  EXPECT_FALSE(client_record->destroyed);
  // This single read pass both destroys the client and leaves received empty, which shows that the
  // end comes before any read.
  vorn_server_socket::read_sockets();
  EXPECT_TRUE(client_record->destroyed);
  EXPECT_EQ(client_record->received, "");
  // The peer sees the end of the stream.
  ASSERT_TRUE(iterate_until([&] { return !server_record->transport_failures.empty(); }));
  // It had unread data, so the close reset the connection.
  EXPECT_EQ(server_record->transport_failures.front(), "connection aborted/reset (ret -21)");
}

// Queued frames go out one per write pass, and the 10-second close deadline holds while any frame
// is left.
TEST_F(socket_world, a_delayed_close_writes_queued_frames_first_one_per_pass)
{
  connect_pair();
  client->queue_frame("one,");
  client->queue_frame("two,");
  client->queue_frame("three");
  client->close_delayed("done");
  EXPECT_EQ(client_record->delayed_closes, std::vector<std::string>{"done"});
  // The deadline is fixed when close_delayed is called: the current clock plus 10 seconds.
  EXPECT_EQ(client->close_time, vorn_server_clock_seconds + 10);

  // Three frames are queued, so the three passes leave 2, 1 and 0; even after the third pass
  // empties the queue, the deadline is still 10 seconds away.
  for (size_t left : {2u, 1u, 0u}) {
    vorn_server_socket::write_sockets();
    EXPECT_EQ(client->frames_waiting(), left);
    EXPECT_EQ(client->close_time, vorn_server_clock_seconds + 10);
  }
  // Nothing left: the close time becomes now, and the next read pass ends it.
  vorn_server_socket::write_sockets();
  EXPECT_EQ(client->close_time, vorn_server_clock_seconds);
  vorn_server_socket::read_sockets();
  EXPECT_TRUE(client_record->destroyed);
  ASSERT_TRUE(iterate_until([&] { return !server_record->transport_failures.empty(); }));
  // The peer gets the three frames joined in queue order and then sees the stream end.
  EXPECT_EQ(server_record->received, "one,two,three");
}

// A socket in delayed close is skipped by read passes (the server's frame is never read) but still
// written (its own frame arrives).
TEST_F(socket_world, a_socket_closing_later_is_not_read_but_still_written)
{
  connect_pair();
  server->queue_frame("unread");
  // Sending the server's frame first makes sure there is data waiting at the client that a read
  // pass could have taken.
  vorn_server_socket::write_sockets();
  client->queue_frame("still sent");
  client->close_delayed("later");
  ASSERT_TRUE(iterate_until([&] { return server_record->received == "still sent"; }));
  EXPECT_EQ(client_record->received, "");
}

// Only read passes run here, so "stuck" stays queued; with the deadline at t+10, the pass at t+9
// keeps the socket and the pass at t+10 ends it, so reaching the close time is enough.
TEST_F(socket_world, a_delayed_close_ends_after_ten_seconds_even_with_output_left)
{
  connect_pair();
  client->queue_frame("stuck");
  client->close_delayed("give up");
  vorn_server_clock_seconds += 9;
  vorn_server_socket::read_sockets();
  EXPECT_FALSE(client_record->destroyed);
  vorn_server_clock_seconds += 1;
  vorn_server_socket::read_sockets();
  EXPECT_TRUE(client_record->destroyed);
}

TEST_F(socket_world, a_delayed_close_without_a_descriptor_ends_in_the_next_read_pass)
{
  // Never started, or its descriptor was refused: nothing can be written.
  connection_record* record = new_record();
  recording_connection* socket = new recording_connection(record, 0, 0);
  // A new connection has descriptor -1 until something opens it.
  ASSERT_EQ(socket->descriptor.descriptor, -1);
  socket->close_delayed("gone");
  // A single iteration is enough to end the socket, since there is no output to wait for.
  iterate();
  EXPECT_TRUE(record->destroyed);
}

// The second call, 5 seconds later, must not push the deadline back to t+15.
TEST_F(socket_world, a_second_delayed_close_keeps_the_earlier_close_time)
{
  connect_pair();
  client->queue_frame("x");
  client->close_delayed("first");
  int64_t first_close = client->close_time;
  vorn_server_clock_seconds += 5;
  client->close_delayed("second");
  EXPECT_EQ(client->close_time, first_close);
}

// The close handler calls close_delayed and transport_failed again from inside itself, to exercise
// the guard against re-entrant close notifications.
class reclosing_connection : public recording_connection {
public:
  using recording_connection::recording_connection;
  void do_delayed_close(const char* reason) override
  {
    recording_connection::do_delayed_close(reason);
    close_delayed("again");
    transport_failed("inside");
  }
};

// Only the outer close reaches the record; the two nested calls are logged as ignored and the
// transport failure never reaches the record.
TEST_F(socket_world, a_close_handler_that_closes_again_is_ignored)
{
  connection_record* record = new_record();
  reclosing_connection* socket = new reclosing_connection(record, 0, 0);
  // Switch 0 turns on the SOCKET_DEBUG trace lines checked below; it is on only around the call,
  // so other tests do not log them.
  vorn_socket_debug_switch[0] = 1;
  log_capture log;
  socket->close_delayed("outer");
  vorn_socket_debug_switch[0] = 0;
  EXPECT_EQ(record->delayed_closes, std::vector<std::string>{"outer"});
  EXPECT_TRUE(record->transport_failures.empty());
  EXPECT_TRUE(log.contains("vorn_server_socket_writeable::close_delayed() - ignoring recursive close notification"));
  EXPECT_TRUE(log.contains("vorn_server_socket_writeable::transport_failed() - ignoring recursive close notification"));
  EXPECT_TRUE(log.contains("SOCKET_DEBUG - (0x"));
  // The trace names the socket by its type and a test label, with its port as [:0].
  EXPECT_TRUE(log.contains("'recording_connection/test' [:0] vorn_server_socket_writeable::close_delayed()"));
}

// A reference count above zero moves a failed socket out of the world and onto the destruct chain
// instead of deleting it; deletion waits for a write pass after the count reaches zero.
TEST_F(socket_world, a_referenced_socket_waits_on_the_destruct_chain_until_released)
{
  connection_record* record = new_record();
  recording_connection* socket = new recording_connection(record, 0, 0);
  // The count is set directly, as if some other holder had taken a reference.
  socket->reference_count = 1;
  socket->transport_failed("released");
  vorn_server_socket::read_sockets();
  EXPECT_FALSE(record->destroyed);
  EXPECT_FALSE(socket->in_world());
  EXPECT_EQ(socket->in_destruct_chain(), 1);
  vorn_server_socket::write_sockets();
  EXPECT_FALSE(record->destroyed) << "the chain keeps it while the count is 1";
  socket->decrement_reference_count();
  // Dropping the count to zero does not delete the socket by itself; the next write pass runs the
  // chain.
  EXPECT_FALSE(record->destroyed) << "only the end of a write pass destroys it";
  vorn_server_socket::write_sockets();
  EXPECT_TRUE(record->destroyed);
  EXPECT_EQ(vorn_server_socket::destruct_chain_head(), nullptr);
}

// Two decrements from 1 give -1; this is logged, and run_destruct_chain still deletes the socket
// and logs the count again.
TEST_F(socket_world, negative_reference_counts_are_reported)
{
  log_capture log;
  connection_record* record = new_record();
  recording_connection* socket = new recording_connection(record, 0, 0);
  socket->reference_count = 1;
  socket->transport_failed("released");
  vorn_server_socket::read_sockets();
  socket->decrement_reference_count();
  socket->decrement_reference_count();
  EXPECT_TRUE(log.contains("Error in vorn_server_socket::decrement_reference_count(), got ref count of -1."));
  vorn_server_socket::run_destruct_chain();
  EXPECT_TRUE(record->destroyed);
  EXPECT_TRUE(log.contains("Error in vorn_server_socket::run_destruct_chain(), got ref count of -1."));
}

// destroy_socket on a socket in the world deletes it without a critical error; the same must hold
// when it is called through the derived type or through a vorn_server_socket pointer.
TEST_F(socket_world, only_the_world_deletes_sockets_quietly)
{
  connection_record* record = new_record();
  recording_connection* socket = new recording_connection(record, 0, 0);
  log_capture log;
  socket->destroy_socket();
  EXPECT_TRUE(record->destroyed);
  EXPECT_FALSE(log.contains("CRITICAL ERROR"));

  recording_connection* stray = new recording_connection(new_record(), 0, 0);
  stray->destroy_socket();
  vorn_server_socket* outside = new recording_connection(new_record(), 0, 0);
  outside->destroy_socket();
  EXPECT_FALSE(log.contains("temp==NULL?"));
}

TEST_F(socket_world, a_partly_written_frame_is_written_first_in_the_next_pass)
{
  // A local stream pair with a small send buffer takes big frames only in
  // part (loopback TCP would swallow each frame whole).
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  int small = 4096;
  ASSERT_EQ(setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  client_record = new_record();
  server_record = new_record();
  client = new recording_connection(client_record, 0, 0);
  server = new recording_connection(server_record, 0, 0);
  // Made through the wrapper so that the open-socket count stays right.
  ASSERT_EQ(client->descriptor.create(AF_INET, SOCK_STREAM, 0), 1);
  ASSERT_EQ(server->descriptor.create(AF_INET, SOCK_STREAM, 0), 1);
  ASSERT_GE(dup2(fds[0], client->descriptor.descriptor), 0);
  ASSERT_GE(dup2(fds[1], server->descriptor.descriptor), 0);
  close(fds[0]);
  close(fds[1]);
  ASSERT_EQ(client->descriptor.set_nonblocking(), 1);
  ASSERT_EQ(server->descriptor.set_nonblocking(), 1);
  // No connect took place, so the state is set by hand to let the write and read passes treat both
  // ends as connected.
  client->state = server->state = VORN_STATE_CONNECTED;

  std::string expected;
  for (int i = 0; i < 8; ++i) {
    // Eight frames of 15996 bytes, each filled with its own letter from 'a' to 'h', give 127968
    // bytes in which any reordering or loss shows up.
    std::string frame(15996, static_cast<char>('a' + i));
    client->queue_frame(frame);
    expected += frame;
  }
  bool saw_requeue = false;
  ASSERT_TRUE(iterate_until([&] {
    // The flag is kept once set, because a requeued frame can be sent and cleared within an
    // iteration that is not observed.
    saw_requeue = saw_requeue || client->requeued_frame != nullptr;
    return server_record->received.size() >= expected.size();
  }));
  EXPECT_TRUE(saw_requeue) << "a 4 KB send buffer should not take a 16 KB frame at once";
  EXPECT_TRUE(server_record->received == expected) << "frames arrived out of order or damaged";
}

// A preset write_error makes the next write pass fail the socket with exactly that text as its
// reason.
TEST_F(socket_world, a_write_error_fails_the_socket_with_its_text)
{
  connect_pair();
  client->write_error = "queue overflow";
  vorn_server_socket::write_sockets();
  EXPECT_EQ(client_record->transport_failures, std::vector<std::string>{"queue overflow"});
}

// The walks and casts separate the kinds: the listener is the only listening socket, the client
// and its accepted peer are the two writeable ones, and lookup by descriptor finds only writeable
// sockets.
TEST_F(socket_world, walks_find_sockets_by_kind_and_descriptor)
{
  connect_pair();
  EXPECT_EQ(vorn_server_socket::first_listening_socket(), listener);
  EXPECT_EQ(vorn_server_socket::next_listening_socket(listener), nullptr);
  int writeable = 0;
  for (auto* s = vorn_server_socket::first_writeable_socket(); s; s = vorn_server_socket::next_writeable_socket(s))
    ++writeable;
  EXPECT_EQ(writeable, 2);
  EXPECT_EQ(vorn_server_socket::find_writeable_socket_by_fd(client->descriptor.descriptor), client);
  EXPECT_EQ(vorn_server_socket::find_writeable_socket_by_fd(listener->descriptor.descriptor), nullptr);
  EXPECT_EQ(listener->as_writeable_socket(), nullptr);
  EXPECT_EQ(client->as_listening_socket(), nullptr);
  EXPECT_EQ(client->as_writeable_socket_const(), client);
}

TEST_F(socket_world, the_accept_limit_warns_near_it_and_refuses_past_it)
{
  listener = new recording_listener(&accepted_records, 0);
  ASSERT_EQ(listener->open_listener("127.0.0.1", 0), 1);
  log_capture log;
  // Puts socket_limit back to 400 when the test ends, even when an ASSERT returns early.
  struct limit_guard {
    ~limit_guard() { vorn_server_socket::socket_limit = 400; }
  } restore;

  // The accept raises the count by one: a limit just at the new count is
  // still fine, but more than three quarters used.
  connection_record* first = new_record();
  auto* one = new recording_connection(first, 0, 0);
  ASSERT_EQ(one->start_connection("127.0.0.1", listener->bound_port()), 1);
  // With n sockets open, a limit of n+1 lets the accept bring the count to exactly the limit,
  // which is allowed but more than three quarters used, so only a warning follows.
  vorn_server_socket::socket_limit = vorn_network_socket_open_count() + 1;
  ASSERT_TRUE(iterate_until([&] { return listener->records->size() == 1 && listener->records->back().accepted; }))
      << log.text();
  EXPECT_TRUE(log.contains("Warning - opened socket"));

  connection_record* second = new_record();
  auto* two = new recording_connection(second, 0, 0);
  ASSERT_EQ(two->start_connection("127.0.0.1", listener->bound_port()), 1);
  // Now the limit equals the count already open, so this accept would go past it and is refused.
  vorn_server_socket::socket_limit = vorn_network_socket_open_count();
  int limit = vorn_server_socket::socket_limit;
  ASSERT_TRUE(iterate_until([&] { return listener->records->size() == 2; }));
  // The refused socket is only marked; a read pass is needed before it is destroyed.
  vorn_server_socket::read_sockets();
  ASSERT_TRUE(iterate_until([&] { return listener->records->back().destroyed; }));
  // The refused connection never gets its accepted callback; its record shows "accept failed"
  // instead.
  EXPECT_EQ(listener->records->back().accepted, 0);
  EXPECT_EQ(listener->records->back().transport_failures, std::vector<std::string>{"accept failed"});
  EXPECT_TRUE(log.contains("Socket limit of " + std::to_string(limit) + " exceeded! Address: [127.0.0.1]"));
}

TEST_F(socket_world, descriptors_beyond_the_select_sets_are_refused)
{
  log_capture log;
  // 1023 is the highest descriptor that fits a select set of 1024; 1024 is refused and logged with
  // the caller's name.
  EXPECT_EQ(descriptor_fits_select_sets(1023, "test"), 1);
  EXPECT_EQ(descriptor_fits_select_sets(1024, "test"), 0);
  EXPECT_TRUE(log.contains("Error in test, descriptor 1024 does not fit the select sets (limit 1024), refusing it."));
}

// close_world_socket_fds empties the world and clears each descriptor without deleting any socket;
// destroy_socket_already_removed then deletes one that is no longer in the world.
TEST_F(socket_world, a_forked_child_forgets_the_world_without_deleting)
{
  connection_record* record = new_record();
  recording_connection* socket = new recording_connection(record, 0, 0);
  ASSERT_EQ(socket->descriptor.create(AF_INET, SOCK_STREAM, 0), 1);
  vorn_server_socket::close_world_socket_fds();
  EXPECT_EQ(world_size(), 0);
  EXPECT_EQ(socket->descriptor.descriptor, -1);
  EXPECT_FALSE(record->destroyed);
  vorn_server_socket::destroy_socket_already_removed(socket);
  EXPECT_TRUE(record->destroyed);
}

} // namespace
