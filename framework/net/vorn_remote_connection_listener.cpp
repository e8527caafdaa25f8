/*
 * Makes each connection accepted on the listening socket into a remote connection that carries the
 * listener's label. The label is copied when the listener is built and freed when it is destroyed.
 */
#include "vorn_remote_connection_listener.h"

#include "vorn_server_socket_remote_connection.h"

#include <cstdlib>
#include <cstring>

// A null label is copied as an empty string.
vorn_remote_connection_listener::vorn_remote_connection_listener(const char* label)
    : label_(strdup(label ? label : ""))
{
}

vorn_remote_connection_listener::~vorn_remote_connection_listener() { free(label_); }

const char* vorn_remote_connection_listener::get_socket_name() const { return label_; }

const char* vorn_remote_connection_listener::get_socket_type() const { return "remote server listener"; }

vorn_server_socket_writeable* vorn_remote_connection_listener::create_accepted_socket()
{
  // The new connection gets the listener's label text for its log lines.
  return new vorn_server_socket_remote_connection(label_);
}
