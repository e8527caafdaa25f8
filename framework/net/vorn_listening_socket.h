#pragma once
// A listening TCP socket in the socket world. When a connection is waiting,
// the read pass calls read_fd, which asks the subclass for a fresh
// connection socket, accepts into it and finishes it (TLS accept when the
// fresh socket is TLS-capable).
//
// Threads: main thread only; owned by the socket world like every socket.

#include "vorn_server_socket.h"

class vorn_listening_socket : public vorn_server_socket {
public:
  vorn_listening_socket();

  // Binds to the dotted IPv4 address (null = any) and port (0 = chosen by
  // the system) and listens. 1 on success, 0 on failure (logged).
  int open_listener(const char* dotted_address, int listen_port);
  // The port actually bound (useful after binding port 0); 0 when unbound.
  int bound_port() const;

  void read_fd() override;

  // A fresh connection socket (constructed, so already in the world) to
  // accept into; null refuses the connection.
  virtual vorn_server_socket_writeable* create_accepted_socket() = 0;
  // Called after the fresh socket has been finished (its handshake may still
  // be running). The default does nothing.
  virtual void connection_accepted(vorn_server_socket_writeable* socket);

  // Ends listening: the socket gets a close time of now.
  void stop_listening();
};
