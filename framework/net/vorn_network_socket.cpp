/*
 * Wraps a POSIX socket descriptor: each call forwards to the system and turns a failure into a
 * framework error code read from errno. A closed descriptor is -1. create and accept raise a
 * shared atomic count of open sockets and close lowers it, so the count can be read from either
 * thread.
 */
#include "vorn_network_socket.h"

#include "vorn_log.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

namespace {

// Raised and lowered by the main thread and the updater thread.
std::atomic<int> open_socket_count{0};

// Must run straight after the failing call, before anything else can change errno.
int failed_call_code() { return network_error_code_from_errno(errno); }

int change_nonblocking_flag(int descriptor, bool nonblocking)
{
  int flags = fcntl(descriptor, F_GETFL, 0);
  if (flags < 0)
    return 0;
  // Only O_NONBLOCK changes; the other file status flags are written back as they were.
  flags = nonblocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return fcntl(descriptor, F_SETFL, flags) < 0 ? 0 : 1;
}

int set_int_option(int descriptor, int level, int option)
{
  int one = 1;
  return setsockopt(descriptor, level, option, &one, sizeof one) == 0 ? 1 : 0;
}

} // namespace

void vorn_network_socket::init() { descriptor = -1; }

int vorn_network_socket::create(int family, int type, int protocol)
{
  descriptor = ::socket(family, type, protocol);
  if (descriptor < 0) {
    descriptor = -1;
    return 0;
  }
  ++open_socket_count;
  return 1;
}

int vorn_network_socket::connect(const sockaddr* address, socklen_t length)
{
  if (::connect(descriptor, address, length) == 0)
    return 0;
  // 0 means connected; a nonblocking connect still underway gives the in-progress code, which
  // is_pending_code treats as not yet.
  return failed_call_code();
}

int vorn_network_socket::accept(vorn_network_socket* listening, vorn_network_socket* to_fill, sockaddr* address,
                                socklen_t* length)
{
  int fd = ::accept(listening->descriptor, address, length);
  // On failure to_fill is left untouched and the count is unchanged.
  if (fd < 0)
    return failed_call_code();
  to_fill->descriptor = fd;
  ++open_socket_count;
  return 1;
}

int vorn_network_socket::close()
{
  // Closing an already closed socket returns 0 without touching the count.
  if (descriptor == -1)
    return 0;
  int result = ::close(descriptor);
  // The count drops whatever close returned, and the descriptor is set to -1 either way.
  --open_socket_count;
  descriptor = -1;
  return result;
}

void vorn_network_socket::shutdown()
{
  if (descriptor != -1)
    ::shutdown(descriptor, SHUT_RDWR);
}

int vorn_network_socket::set_nodelay() { return set_int_option(descriptor, IPPROTO_TCP, TCP_NODELAY); }

int vorn_network_socket::set_reuse_address() { return set_int_option(descriptor, SOL_SOCKET, SO_REUSEADDR); }

int vorn_network_socket::bind(const sockaddr* address, socklen_t length)
{
  return ::bind(descriptor, address, length) == 0 ? 1 : 0;
}

// Pending connections are queued with a backlog of 3.
int vorn_network_socket::listen() { return ::listen(descriptor, 3) == 0 ? 1 : 0; }

int vorn_network_socket::read(void* buffer, int size)
{
  // A negative size reads nothing; 0 is returned at end of stream, and a negative code on error.
  ssize_t n = ::read(descriptor, buffer, size < 0 ? 0 : static_cast<size_t>(size));
  if (n < 0)
    return failed_call_code();
  return static_cast<int>(n);
}

int vorn_network_socket::write(const void* data, int length)
{
  // send() with MSG_NOSIGNAL so that a closed peer gives EPIPE here even
  // where nobody has ignored SIGPIPE yet.
  ssize_t n = ::send(descriptor, data, length < 0 ? 0 : static_cast<size_t>(length), MSG_NOSIGNAL);
  // ENOTSOCK means the descriptor is not a socket, for example a pipe, so plain write() is tried
  // instead.
  if (n < 0 && errno == ENOTSOCK)
    n = ::write(descriptor, data, length < 0 ? 0 : static_cast<size_t>(length));
  if (n < 0)
    return failed_call_code();
  return static_cast<int>(n);
}

int vorn_network_socket::set_blocking()
{
  if (change_nonblocking_flag(descriptor, false))
    return 1;
  log_string("Error in vorn_network_socket::set_blocking(), setting blocking mode failed.", VORN_LOG_ERROR,
             VORN_FAC_NETWORK);
  return 0;
}

int vorn_network_socket::set_nonblocking()
{
  if (change_nonblocking_flag(descriptor, true))
    return 1;
  log_string("Error in vorn_network_socket::set_nonblocking(), setting nonblocking mode failed.", VORN_LOG_ERROR,
             VORN_FAC_NETWORK);
  return 0;
}

int vorn_network_socket::select(int count, fd_set* read_set, fd_set* write_set, fd_set* error_set, timeval* timeout)
{
  int n = ::select(count, read_set, write_set, error_set, timeout);
  // Otherwise the number of ready descriptors, or 0 on timeout.
  if (n < 0)
    return failed_call_code();
  return n;
}

int vorn_network_socket::last_error() { return failed_call_code(); }

const char* vorn_network_socket::error_text(int code) { return network_error_text(code); }

int vorn_network_socket_open_count() { return open_socket_count.load(); }

void vorn_network_socket_startup() {}
