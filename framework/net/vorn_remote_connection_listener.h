#pragma once
// The server side of the packet protocol: listens on a port and turns every
// accepted connection into an unbound remote connection that runs the TLS
// accept and then the server side of the login against the incoming entries
// (vorn_remote_server_entry without the outgoing flag).
//
// Thread: main thread only; the socket world owns it and the connections.

#include "vorn_listening_socket.h"

class vorn_remote_connection_listener : public vorn_listening_socket {
public:
  // `label` names the kind of link in the connections' log lines.
  explicit vorn_remote_connection_listener(const char* label);
  ~vorn_remote_connection_listener() override;

  const char* get_socket_name() const override;
  const char* get_socket_type() const override;
  vorn_server_socket_writeable* create_accepted_socket() override;

private:
  char* label_;
};
