/*
 * Bodies of the recording sockets and the fixture. recording_connection writes each event it gets
 * into a connection_record kept outside the socket, hands the world frames from its own outgoing
 * deque, and copies everything it reads into record->received. recording_listener makes one such
 * connection per accept, each with a fresh record in a deque the fixture owns. The fixture runs
 * real read, input and write passes, fixes the server clock at one value, and after each test
 * forces every socket closed and destroyed.
 */
#include "socket_world_fixture.h"

#include "vorn_server_clock.h"
#include "vorn_socket_buffer.h"

#include <chrono>
#include <cstring>
#include <sys/select.h>

recording_connection::recording_connection(connection_record* r, int port, int tls)
    : vorn_server_socket_writeable(port, tls), record(r)
{
}

// Frames still queued go back to the pool; the record outlives the socket, so the destroyed flag
// lets tests see that the world freed it.
recording_connection::~recording_connection()
{
  for (vorn_socket_buffer* frame : outgoing)
    vorn_socket_buffer_put(frame);
  if (record)
    record->destroyed = true;
}

void recording_connection::process_input() {}

// The reason is recorded ("(null)" when there is none) before the base class closes.
void recording_connection::do_delayed_close(const char* reason)
{
  record->delayed_closes.push_back(reason ? reason : "(null)");
  vorn_server_socket_writeable::do_delayed_close(reason);
}

// Queued frames go back to the pool before the base close, so nothing more is sent after a
// transport failure.
void recording_connection::do_transport_failed_close(const char* reason)
{
  record->transport_failures.push_back(reason ? reason : "(null)");
  for (vorn_socket_buffer* frame : outgoing)
    vorn_socket_buffer_put(frame);
  outgoing.clear();
  vorn_server_socket_writeable::do_transport_failed_close(reason);
}

void recording_connection::start_connection_success() { ++record->successes; }

// The failed start is recorded, then passed to transport_failed with the same reason.
void recording_connection::start_connection_failed(const char* reason)
{
  record->start_failures.push_back(reason ? reason : "(null)");
  transport_failed(reason);
}

void recording_connection::report_connection_accepted() { ++record->accepted; }

// The frame leaves the deque, so the destructor will no longer return it to the pool.
vorn_socket_buffer* recording_connection::get_outgoing_frame()
{
  if (outgoing.empty())
    return nullptr;
  vorn_socket_buffer* frame = outgoing.front();
  outgoing.pop_front();
  return frame;
}

// Whatever read_into_queue gathered is moved at once into the record in 4096-byte reads, leaving
// incoming empty after each call.
void recording_connection::read_connected_data()
{
  read_into_queue(incoming);
  char buffer[4096];
  int n;
  while ((n = incoming.read_block(buffer, sizeof buffer)) > 0)
    record->received.append(buffer, static_cast<size_t>(n));
}

void recording_connection::queue_frame(const std::string& text)
{
  vorn_socket_buffer* frame = vorn_socket_buffer_get();
  // Text past VORN_SOCKET_BUFFER_MAX_FILL is cut off, not spread over more frames.
  size_t limit = VORN_SOCKET_BUFFER_MAX_FILL;
  size_t n = text.size() < limit ? text.size() : limit;
  memcpy(frame->data, text.data(), n);
  frame->length = static_cast<uint16_t>(n);
  outgoing.push_back(frame);
}

vorn_server_socket_writeable* recording_listener::create_accepted_socket()
{
  // The record is added before the socket takes its address; emplace_back on a deque keeps earlier
  // elements' addresses valid.
  records->emplace_back();
  recording_connection* socket = new recording_connection(&records->back(), port, tls_);
  connections.push_back(socket);
  // prepare sees the socket before it is handed back to the listener.
  if (prepare)
    prepare(socket);
  return socket;
}

void recording_listener::connection_accepted(vorn_server_socket_writeable* socket) { (void)socket; }

void socket_world_test::SetUp()
{
  // A socket left over from an earlier test would throw off counts and descriptors, and a fixed
  // clock keeps close times predictable.
  ASSERT_EQ(world_size(), 0) << "a previous test left sockets in the world";
  vorn_server_clock_seconds = 1000000;
}

void socket_world_test::TearDown() { empty_world(); }

void socket_world_test::iterate()
{
  vorn_server_socket::read_sockets();
  vorn_server_socket::process_sockets_input();
  vorn_server_socket::write_sockets();
}

bool socket_world_test::iterate_until(const std::function<bool()>& done)
{
  // The 20-second limit uses the steady clock, not vorn_server_clock_seconds.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up)
      return false;
    iterate();
    if (done())
      return true;
    // Wait (at most 5 ms) for any world descriptor to become readable, so
    // the loop does not spin while the peer works.
    fd_set reads;
    FD_ZERO(&reads);
    int count = 0;
    for (vorn_server_socket* s = vorn_server_socket::world_head(); s; s = s->next) {
      int fd = s->descriptor.descriptor;
      // A descriptor at or above FD_SETSIZE cannot go in an fd_set, so it is left out of the wait.
      if (fd >= 0 && fd < FD_SETSIZE) {
        FD_SET(fd, &reads);
        if (fd + 1 > count)
          count = fd + 1;
      }
    }
    timeval timeout{0, 5000};
    // The result is ignored: readiness, timeout and error all lead to the next iteration.
    select(count, &reads, nullptr, nullptr, &timeout);
  }
  return true;
}

void socket_world_test::empty_world()
{
  // Each round marks every socket to close now and zeroes reference counts, then runs a read pass
  // and the destruct chain; up to 10 rounds allow for sockets that reach the chain only after an
  // earlier pass.
  for (int round = 0; round < 10; ++round) {
    for (vorn_server_socket* s = vorn_server_socket::world_head(); s; s = s->next) {
      // Only a close time that is unset (0) or still in the future is moved to now; an earlier one
      // is kept.
      if (s->close_time == 0 || s->close_time > vorn_server_clock_seconds)
        s->close_time = vorn_server_clock_seconds;
      if (s->reference_count > 0)
        s->reference_count = 0;
    }
    for (vorn_server_socket* s = vorn_server_socket::destruct_chain_head(); s; s = s->next)
      s->reference_count = 0;
    vorn_server_socket::read_sockets();
    vorn_server_socket::run_destruct_chain();
    if (!vorn_server_socket::world_head() && !vorn_server_socket::destruct_chain_head())
      return;
  }
  ADD_FAILURE() << "the socket world did not empty";
}

int socket_world_test::world_size()
{
  int n = 0;
  for (vorn_server_socket* s = vorn_server_socket::world_head(); s; s = s->next)
    ++n;
  return n;
}

// records is a deque, so the returned pointer stays valid as more records are added.
connection_record* socket_world_test::new_record()
{
  records.emplace_back();
  return &records.back();
}
