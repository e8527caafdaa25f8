#include "loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A socket bound to 127.0.0.1 port 0; the port chosen goes to *port.
int bound_loopback_socket(int* port)
{
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // getsockname() writes the bound address back into address, and length must start at its size.
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int loopback_listener(int backlog, int* port)
{
  int fd = bound_loopback_socket(port);
  if (fd >= 0 && listen(fd, backlog) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int closed_loopback_port()
{
  int port = 0;
  int fd = bound_loopback_socket(&port);
  // Once closed, the port is free and connects are refused until something binds it again; when no
  // socket could be bound, 0 is returned.
  if (fd >= 0)
    close(fd);
  return port;
}
