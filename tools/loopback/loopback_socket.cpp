/*
 * Makes IPv4 TCP sockets on 127.0.0.1. make_bound creates the socket, binds it and reads back the
 * port with getsockname, which is how a port the system chose (wanted_port 0) reaches *port.
 * give_up closes a half-made descriptor while keeping the errno of the step that failed, since
 * close may change it.
 */
#include "loopback_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in loopback_address(int port)
{
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

// Closes fd and returns -1 with the errno of the step that failed.
int give_up(int fd)
{
  const int saved = errno;
  close(fd);
  errno = saved;
  return -1;
}

int make_bound(int* port, int wanted_port, int type_flags, bool reuse)
{
  const int fd = socket(AF_INET, SOCK_STREAM | type_flags, 0);
  if (fd < 0)
    return -1;
  const int yes = 1;
  if (reuse)
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address = loopback_address(wanted_port);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return give_up(fd);
  *port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int bound_loopback_socket(int* port, int wanted_port, int type_flags)
{
  return make_bound(port, wanted_port, type_flags, false);
}

int loopback_listener(int backlog, int* port, int wanted_port, int type_flags)
{
  // SO_REUSEADDR is set only when a fixed port is asked for, so a restart can take it back while
  // old connections linger.
  const int fd = make_bound(port, wanted_port, type_flags, wanted_port != 0);
  if (fd >= 0 && listen(fd, backlog) != 0)
    return give_up(fd);
  return fd;
}

int closed_loopback_port()
{
  int port = 0;
  const int fd = bound_loopback_socket(&port);
  if (fd >= 0)
    close(fd);
  // When no socket can be made, port stays 0 and 0 is returned.
  return port;
}

int connect_to_loopback(int port)
{
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    return -1;
  const sockaddr_in address = loopback_address(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return give_up(fd);
  return fd;
}
