#pragma once
// STAND-IN until the blocking TCP client socket lands from its own branch:
// the same interface, plain TCP only (enable_ssl refuses). Replace this
// file and vorn_tcp_socket_standin.cpp with the real ones on merge.
//
// A TCP client socket outside the socket world, driven by calls that wait
// with select for a given number of milliseconds. Belongs to one thread.

#include <netinet/in.h>

enum {
  VORN_TCP_UNCONNECTED = 1,
  VORN_TCP_CONNECTING = 2,
  VORN_TCP_TLS_HANDSHAKE = 4,
  VORN_TCP_CONNECTED = 8,
};

class vorn_tcp_socket {
public:
  int use_ssl = 0;
  int descriptor = -1;
  sockaddr_in peer_address = {};
  int state = VORN_TCP_UNCONNECTED;
  int read_error = 0;
  int write_error = 0;

  vorn_tcp_socket() = default;
  ~vorn_tcp_socket();
  vorn_tcp_socket(const vorn_tcp_socket&) = delete;
  vorn_tcp_socket& operator=(const vorn_tcp_socket&) = delete;

  int enable_ssl();
  int disable_ssl();
  int timed_connect(const sockaddr_in& address, int port, int ms);
  int get_state();
  int timed_read(void* buffer, int size, int ms);
  int timed_write(const void* data, int length, int ms);
  void close();
};
