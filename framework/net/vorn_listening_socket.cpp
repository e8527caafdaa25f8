/*
 * Opens an IPv4 TCP listener and accepts waiting connections into sockets the subclass supplies.
 * open_listener creates, binds, listens and switches to nonblocking, and closes the descriptor on
 * any failed step, so a failure leaves nothing open. On each readable pass, read_fd asks
 * create_accepted_socket for a fresh socket, accepts into it through accept_connection, finishes
 * it, then calls connection_accepted.
 */
#include "vorn_listening_socket.h"

#include "vorn_log.h"
#include "vorn_net_log.h"
#include "vorn_server_clock.h"
#include "vorn_server_socket_writeable.h"

#include <arpa/inet.h>
#include <cstdio>

vorn_listening_socket::vorn_listening_socket() : vorn_server_socket(VORN_SOCKET_FLAG_LISTENING) {}

int vorn_listening_socket::open_listener(const char* dotted_address, int listen_port)
{
  // Any earlier descriptor is closed first, so calling open_listener again replaces the old
  // listener.
  descriptor.close();
  if (!descriptor.create(AF_INET, SOCK_STREAM, 0)) {
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET,
                  "Error in vorn_listening_socket::open_listener(), unable to create socket: %s.",
                  network_error_text(vorn_network_socket::last_error()));
    return 0;
  }
  if (!descriptor_fits_select_sets(descriptor.descriptor, "vorn_listening_socket::open_listener()")) {
    descriptor.close();
    return 0;
  }
  descriptor.set_reuse_address();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = dotted_address ? inet_addr(dotted_address) : htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(listen_port));
  if (!descriptor.bind(reinterpret_cast<const sockaddr*>(&address), sizeof address) || !descriptor.listen()) {
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET,
                  "Error in vorn_listening_socket::open_listener(), unable to listen on %s:%d: %s.",
                  dotted_address ? dotted_address : "0.0.0.0", listen_port,
                  network_error_text(vorn_network_socket::last_error()));
    descriptor.close();
    return 0;
  }
  // Nonblocking, so an accept for a connection that vanished before read_fd ran returns instead of
  // stalling the loop.
  if (!descriptor.set_nonblocking()) {
    descriptor.close();
    return 0;
  }
  peer_address = address;
  set_ip_text(dotted_address ? dotted_address : "0.0.0.0");
  // Read back from the socket: with listen_port 0 the system picks the port, and this stores that
  // chosen port rather than 0.
  port = bound_port();
  return 1;
}

int vorn_listening_socket::bound_port() const
{
  if (descriptor.descriptor < 0)
    return 0;
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(descriptor.descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return 0;
  return ntohs(address.sin_port);
}

void vorn_listening_socket::read_fd()
{
  vorn_server_socket_writeable* fresh = create_accepted_socket();
  if (!fresh) {
    // Take the connection off the backlog so that it does not stay readable.
    vorn_network_socket refused;
    // Accepting and closing at once refuses the peer; leaving it queued would make the listener
    // readable on every pass.
    if (vorn_network_socket::accept(&descriptor, &refused, nullptr, nullptr) == 1)
      refused.close();
    return;
  }
  if (!accept_connection(this, fresh)) {
    // The fresh socket is already in the world; it leaves it in the next
    // read pass.
    fresh->transport_failed("accept failed");
    return;
  }
  fresh->accept_fd_completed();
  connection_accepted(fresh);
}

void vorn_listening_socket::connection_accepted(vorn_server_socket_writeable* socket) { (void)socket; }

void vorn_listening_socket::stop_listening()
{
  // Only the first call sets the time, so later calls do not push the close back.
  if (close_time == 0)
    close_time = vorn_server_clock_seconds;
}
