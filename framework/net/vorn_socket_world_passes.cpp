// The four passes of the main loop over the socket world, the zero-timeout
// select they share, and the accept step of listening sockets.
#include "vorn_log.h"
#include "vorn_net_log.h"
#include "vorn_server_clock.h"
#include "vorn_server_socket.h"
#include "vorn_server_socket_writeable.h"
#include "vorn_socket_world_internal.h"

#include <arpa/inet.h>

namespace {

// Reused by every pass; main thread only.
fd_set read_set;
// Each pass zeroes and refills the sets it uses, and the read and write passes share error_set, so
// the contents of a set mean something only from a pass's select to the end of that same pass.
fd_set write_set;
fd_set error_set;

// Whether the latest input pass left some socket's input waiting.
int input_left_waiting = 0;

// A socket takes part in select only when its descriptor is open (not negative) and below
// VORN_SELECT_DESCRIPTOR_LIMIT; every walk in this file skips the others, which keeps FD_SET and
// FD_ISSET within the sets' range.
bool selectable(const vorn_server_socket* socket)
{
  int fd = socket->descriptor.descriptor;
  return fd >= 0 && fd < VORN_SELECT_DESCRIPTOR_LIMIT;
}

} // namespace

// The timeval is rebuilt on each try because select may change it. An interrupted call is retried;
// any other negative result is logged and becomes -1. A count below 1 means no descriptor was
// added, so 0 is returned without calling select.
int socket_select(int count, fd_set* reads, fd_set* writes, fd_set* errors, int microseconds)
{
  if (count < 1)
    return 0;
  int result;
  do {
    timeval timeout;
    timeout.tv_sec = 0;
    timeout.tv_usec = microseconds;
    result = vorn_network_socket::select(count, reads, writes, errors, &timeout);
  } while (result == VORN_NET_INTERRUPTED);
  if (result < 0) {
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET, "Error in select: %s", network_error_text(result));
    return -1;
  }
  return result;
}

void vorn_server_socket::read_sockets()
{
  FD_ZERO(&read_set);
  FD_ZERO(&error_set);
  mark_read_pass_start();
  unlink_and_destroy_due_sockets(vorn_server_clock_seconds);

  int count = 0;
  for (vorn_server_socket* socket = world_head(); socket; socket = socket->next) {
    // A socket whose close time is set but not yet due is still in the list; it counts as work,
    // but it is never selected or read.
    if (socket->close_time != 0)
      note_socket_work();
    if (socket->close_time != 0 || !selectable(socket))
      continue;
    int fd = socket->descriptor.descriptor;
    FD_SET(fd, &read_set);
    FD_SET(fd, &error_set);
    // count ends as the highest selected descriptor plus one, as select's first argument requires:
    // descriptors 5 and 9 give 10.
    if (fd + 1 > count)
      count = fd + 1;
  }

  // A zero timeout only asks which sockets are readable now, so the pass never blocks. If select
  // fails, no socket is read in this pass.
  if (socket_select(count, &read_set, nullptr, &error_set, 0) < 0) {
    log_string("Error in read_sockets(), select call failed.", VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
    return;
  }

  // The next socket is taken before read_fd runs: a read may close, release
  // or even destroy the socket it is called on.
  vorn_server_socket* following = nullptr;
  for (vorn_server_socket* socket = world_head(); socket; socket = following) {
    following = socket->next;
    if (socket->close_time != 0 || !selectable(socket))
      continue;
    int fd = socket->descriptor.descriptor;
    // A TLS socket is read when its library already holds decrypted bytes, even if the descriptor
    // is not readable, because select cannot see those bytes; any other socket is read only when
    // it is readable and has no exceptional condition.
    if ((socket->tls && SSL_pending(socket->tls) > 0) || (FD_ISSET(fd, &read_set) && !FD_ISSET(fd, &error_set))) {
      note_socket_work();
      socket->read_fd();
    }
  }
}

// Returns the flag from the latest process_sockets_input: 1 when some socket that was not closing
// still had input waiting after its turn.
int vorn_server_socket::input_pass_left_input() { return input_left_waiting; }

void vorn_server_socket::process_sockets_input()
{
  // Cleared first, so the flag describes only this pass.
  input_left_waiting = 0;
  vorn_server_socket_writeable* following = nullptr;
  for (vorn_server_socket_writeable* socket = first_writeable_socket(); socket; socket = following) {
    // The next socket is taken before the calls below, because they may close this socket or
    // remove it from the world.
    following = next_writeable_socket(socket);
    // Every socket not yet connected counts as work, whatever happens to it below.
    if (socket->state != VORN_STATE_CONNECTED)
      note_socket_work();
    // A socket that is still connecting only has its connection checked; it gets no input
    // processing in this pass.
    if (socket->state == VORN_STATE_CONNECTING) {
      socket->check_connection();
      continue;
    }
    // The connect deadline also bounds the TLS handshake.
    if (socket->state == VORN_STATE_SSL_CONNECTING && socket->check_connect_deadline())
      continue;
    if (socket->state == VORN_STATE_SSL_ACCEPTING && socket->check_accept_deadline())
      continue;
    socket->process_input();
    // Runs only after process_input has dealt with the socket's input.
    socket->apply_held_read_failure();
    // The socket may be gone from the world already (closed in the pass);
    // a closing socket's input no longer counts.
    if (socket->close_time == 0 && socket->has_input_waiting())
      input_left_waiting = 1;
  }
}

void vorn_server_socket::sockets_second_tick()
{
  vorn_server_socket_writeable* following = nullptr;
  for (vorn_server_socket_writeable* socket = first_writeable_socket(); socket; socket = following) {
    // The next socket is taken first, as in the other passes, so the walk does not depend on this
    // socket after its tick.
    following = next_writeable_socket(socket);
    socket->second_tick();
  }
}

void vorn_server_socket::write_sockets()
{
  FD_ZERO(&write_set);
  FD_ZERO(&error_set);
  // Every selectable writeable socket is watched, whether or not it has anything queued to send.
  int count = 0;
  for (vorn_server_socket_writeable* socket = first_writeable_socket(); socket;
       socket = next_writeable_socket(socket)) {
    if (!selectable(socket))
      continue;
    int fd = socket->descriptor.descriptor;
    FD_SET(fd, &write_set);
    FD_SET(fd, &error_set);
    if (fd + 1 > count)
      count = fd + 1;
  }

  // Zero timeout again; if select fails, no socket is written or failed in this pass.
  if (socket_select(count, nullptr, &write_set, &error_set, 0) < 0) {
    log_string("Error in write_sockets(), select call failed.", VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
    return;
  }

  vorn_server_socket_writeable* following = nullptr;
  for (vorn_server_socket_writeable* socket = first_writeable_socket(); socket; socket = following) {
    following = next_writeable_socket(socket);
    if (!selectable(socket))
      continue;
    int fd = socket->descriptor.descriptor;
    // An exceptional condition takes precedence over writability: the socket is failed and is not
    // written.
    if (FD_ISSET(fd, &error_set)) {
      note_socket_work();
      socket->transport_failed("write select exception");
    } else if (FD_ISSET(fd, &write_set)) {
      socket->write_fd();
    }
  }

  // Sockets put on the destruct chain during the passes are handled here, when no walk of the list
  // is running.
  run_destruct_chain();
}

int vorn_server_socket::accept_connection(vorn_server_socket* listening, vorn_server_socket_writeable* fresh)
{
  // length starts as the size of peer_address and is passed to accept in and out.
  socklen_t length = sizeof fresh->peer_address;
  int result = vorn_network_socket::accept(&listening->descriptor, &fresh->descriptor,
                                           reinterpret_cast<sockaddr*>(&fresh->peer_address), &length);
  // Any result other than 1 is logged with the listening socket's address, and the fresh socket is
  // refused by returning 0.
  if (result != 1) {
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET, "Socket accept failure on socket %s: %s.",
                  listening->ip_text, network_error_text(result));
    return 0;
  }
  int fd = fresh->descriptor.descriptor;
  // A descriptor outside the select range would never be served by the passes, so it is closed at
  // once.
  if (!descriptor_fits_select_sets(fd, "vorn_server_socket::accept_connection()")) {
    fresh->descriptor.close();
    return 0;
  }
  // Failing to set non-blocking mode is only logged; the connection is kept.
  if (!fresh->descriptor.set_nonblocking())
    log_string("Warning, unable to set nonblock on accepted socket.", VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);

  const unsigned char* octets = reinterpret_cast<const unsigned char*>(&fresh->peer_address.sin_addr.s_addr);
  char address[VORN_SOCKET_IP_TEXT_SIZE];
  snprintf(address, sizeof address, "%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
  fresh->set_ip_text(address);

  // Refused only when the count exceeds socket_limit: with a limit of 400, a count of 401 is
  // closed and a count of 400 is kept. With integer division, 400*3/4 = 300, so counts from 301 to
  // 400 log a notice; below that, a descriptor number above 450 is noted instead.
  int open_count = vorn_network_socket_open_count();
  if (open_count > socket_limit) {
    vorn_net_logf(VORN_LOG_WARNING, VORN_FAC_SERVER_SOCKET, "Socket limit of %d exceeded! Address: [%s]",
                  socket_limit, fresh->ip_text);
    fresh->descriptor.close();
    return 0;
  }
  if (open_count > socket_limit * 3 / 4)
    vorn_net_logf(VORN_LOG_NOTICE, VORN_FAC_SERVER_SOCKET, "Warning - opened socket %d, max limit %d.", open_count,
                  socket_limit);
  else if (fd > socket_limit + 50)
    vorn_net_logf(VORN_LOG_NOTICE, VORN_FAC_SERVER_SOCKET, "Warning - opened file descriptor %d, max limit %d.", fd,
                  socket_limit);
  return 1;
}
