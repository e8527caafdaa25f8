// STAND-IN for the blocking TCP client socket (plain TCP only); see
// vorn_tcp_socket.h.

#include "vorn_tcp_socket.h"

#include "vorn_log.h"
#include "vorn_network_error_code.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// 1 ready, 0 time-out, -1 failure.
int wait_for(int descriptor, short events, int ms)
{
  // A negative ms becomes -1, which makes poll wait without limit. After a signal, each retry
  // starts the full time again.
  pollfd p = {descriptor, events, 0};
  int r;
  do {
    r = poll(&p, 1, ms < 0 ? -1 : ms);
  } while (r < 0 && errno == EINTR);
  if (r < 0)
    return -1;
  return r == 0 ? 0 : 1;
}

}  // namespace

vorn_tcp_socket::~vorn_tcp_socket()
{
  // The destructor closes a descriptor left open, but logs it first as an error.
  if (descriptor >= 0) {
    log_string("Error in ~vorn_tcp_socket(), socket not closed.", VORN_LOG_ERROR, VORN_FAC_NETWORK);
    close();
  }
}

int vorn_tcp_socket::enable_ssl()
{
  log_string("Error in vorn_tcp_socket::enable_ssl(), TLS not available in this build.", VORN_LOG_ERROR,
             VORN_FAC_NETWORK);
  return 0;
}

int vorn_tcp_socket::disable_ssl()
{
  // Switching protocols is refused with 0 while a connection is live or in progress.
  if (state != VORN_TCP_UNCONNECTED)
    return 0;
  use_ssl = 0;
  return 1;
}

void vorn_tcp_socket::close()
{
  if (descriptor >= 0)
    ::close(descriptor);
  // Resetting the descriptor to -1 makes close repeatable: a second call skips ::close.
  descriptor = -1;
  state = VORN_TCP_UNCONNECTED;
}

int vorn_tcp_socket::get_state() { return state; }

int vorn_tcp_socket::timed_connect(const sockaddr_in& address, int port, int ms)
{
  // Any earlier connection is dropped, so calling again reconnects from scratch.
  close();
  descriptor = socket(AF_INET, SOCK_STREAM, 0);
  if (descriptor < 0) {
    write_error = VORN_NET_OUT_OF_DESCRIPTORS;
    return -1;
  }
  peer_address = address;
  peer_address.sin_family = AF_INET;
  peer_address.sin_port = htons(static_cast<uint16_t>(port));
  // With the socket non-blocking, connect returns EINPROGRESS at once, and the poll below enforces
  // ms.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  state = VORN_TCP_CONNECTING;
  if (connect(descriptor, reinterpret_cast<sockaddr*>(&peer_address), sizeof peer_address) != 0) {
    if (errno != EINPROGRESS) {
      write_error = VORN_NET_CONNECTION_REFUSED;
      close();
      return -1;
    }
    // POLLOUT fires when the connect has finished, whether it succeeded or failed; SO_ERROR tells
    // which.
    int ready = wait_for(descriptor, POLLOUT, ms);
    int so_error = 0;
    socklen_t length = sizeof so_error;
    if (ready == 1)
      getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &so_error, &length);
    if (ready != 1 || so_error != 0) {
      // A poll failure (-1) is reported as refused; only 0 counts as a time-out.
      write_error = ready == 0 ? VORN_NET_TIMEOUT : VORN_NET_CONNECTION_REFUSED;
      close();
      return -1;
    }
  }
  write_error = 0;
  state = VORN_TCP_CONNECTED;
  return 1;
}

int vorn_tcp_socket::timed_read(void* buffer, int size, int ms)
{
  if (state != VORN_TCP_CONNECTED) {
    read_error = VORN_NET_NOT_CONNECTED;
    return -1;
  }
  // A null or empty buffer returns 0 without waiting and sets no error.
  if (!buffer || size < 1)
    return 0;
  int ready = wait_for(descriptor, POLLIN, ms);
  if (ready == 0)
    return 0;
  ssize_t n = ready < 0 ? -1 : read(descriptor, buffer, static_cast<size_t>(size));
  if (n > 0)
    return static_cast<int>(n);
  if (n < 0 && (errno == EAGAIN || errno == EINTR))
    return 0;
  // n == 0 means the peer closed in an orderly way: the call returns -1 but leaves read_error 0. A
  // reset gives -1 with VORN_NET_CONNECTION_RESET.
  read_error = n == 0 ? 0 : VORN_NET_CONNECTION_RESET;
  close();
  return -1;
}

int vorn_tcp_socket::timed_write(const void* data, int length, int ms)
{
  if (state != VORN_TCP_CONNECTED) {
    write_error = VORN_NET_NOT_CONNECTED;
    return -1;
  }
  if (!data || length < 1)
    return 0;
  int ready = wait_for(descriptor, POLLOUT, ms);
  if (ready == 0)
    return 0;
  // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE.
  ssize_t n = ready < 0 ? -1 : send(descriptor, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  // send may move fewer bytes than length, for example 4096 of 10000; the caller must resend the
  // rest.
  if (n >= 0)
    return static_cast<int>(n);
  if (errno == EAGAIN || errno == EINTR)
    return 0;
  write_error = VORN_NET_BROKEN_PIPE;
  close();
  return -1;
}
