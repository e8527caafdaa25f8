#pragma once
// A blocking-style TCP client socket, optionally with TLS, that lives
// outside the socket world and the main loop: its owner drives it with calls
// that wait up to a given number of milliseconds (a negative time waits
// without limit). Failures come back as network_error_code values in two
// fields, one for reads and one for writes and connects; every failure that
// ends the connection leaves the socket unconnected with its descriptor
// closed.
//
// With TLS on, the server is always verified: its chain against the TLS
// context's trust store and its name (the host name given with
// set_peer_host_name, also sent as SNI, or else the address connected to).
// The TLS handshake of timed_connect counts against the same time limit as
// the connect; with no limit given it still ends after
// VORN_TCP_HANDSHAKE_LIMIT_MS.
//
// Threads: one socket belongs to one thread (the updater thread in the
// client); it shares only the TLS context, read-only. The socket owns its
// descriptor and its TLS object.

#include "vorn_network_socket.h"

#include <netinet/in.h>
#include <openssl/ssl.h>

enum vorn_tcp_socket_state {
  VORN_TCP_UNCONNECTED = 1,
  VORN_TCP_CONNECTING = 2,
  VORN_TCP_TLS_HANDSHAKE = 4,
  VORN_TCP_CONNECTED = 8,
};

enum { VORN_TCP_PEER_HOST_NAME_SIZE = 256, VORN_TCP_HANDSHAKE_LIMIT_MS = 30000 };

class vorn_tcp_socket {
public:
  vorn_tcp_socket();
  ~vorn_tcp_socket();
  vorn_tcp_socket(const vorn_tcp_socket&) = delete;
  vorn_tcp_socket& operator=(const vorn_tcp_socket&) = delete;

  int enable_ssl();
  int disable_ssl();
  // The host name the server's certificate must carry; only while
  // unconnected. Null or empty: the address connected to is checked instead.
  int set_peer_host_name(const char* host_name);

  // 1 connected, 0 in progress, negative: failure.
  int start_nonblocking_connect(const sockaddr_in& address, int port);
  // 1 connected, -1 failure.
  int timed_connect(const sockaddr_in& address, int port, int ms);
  int poll_connect();
  int get_state();

  // Bytes moved, 0 nothing yet, -1 the connection is over (error field set).
  int nonblocking_read(void* buffer, int size);
  int timed_read(void* buffer, int size, int ms);
  int nonblocking_write(const void* data, int length);
  int timed_write(const void* data, int length, int ms);

  void close();

  int ssl_try_connect(int blocking);
  int ssl_retry_connect();
  void log_ssl_error(int code);

  int read_error() const { return read_error_; }
  int write_error() const { return write_error_; }

private:
  enum wait_result { ready, timed_out, wait_failed };
  wait_result wait_for(short events, int ms, short* revents);
  // The code of a non-blocking connect's outcome (SO_ERROR), 0 when it
  // succeeded.
  int pending_connect_error();
  int timed_handshake(int ms);
  int prepare_peer_verification();
  int fail_read(int code);
  int fail_write(int code);

  SSL* tls_;
  int tls_flag_;
  vorn_network_socket descriptor_;
  sockaddr_in peer_address_;
  int state_;
  int read_error_;
  int write_error_;
  short handshake_want_;     // what the handshake waits for: POLLIN or POLLOUT
  int handshake_limit_ms_;  // for the waiting handshake of timed_connect
  char peer_host_name_[VORN_TCP_PEER_HOST_NAME_SIZE];
};
