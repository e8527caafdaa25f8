#pragma once
// The framework's connection socket: a non-blocking outgoing TCP connection
// with a 10-second deadline (covering the TLS handshake too), or an accepted
// one (whose TLS handshake has the same deadline); optional TLS through the process-wide context; queued output frames
// written one per write pass (a partly written frame is written first next
// time); and two ways to close: a delayed close that first writes what is
// queued (at most 10 s), and a transport failure that ends the socket in the
// next read pass. Nothing here blocks.
//
// Outgoing TLS connections verify the server: the certificate chain against
// the trust store of the TLS context and the peer's host name (or, when none
// is set, the IP address connected to). A failed check fails the connection
// with a reason that says so.
//
// Threads: main thread only. The socket world owns every instance; the
// socket owns its TLS object and its requeued frame.

#include "vorn_server_socket.h"
#include "vorn_socket_buffer.h"

struct vorn_socket_data_queue;

enum vorn_connection_state {
  VORN_STATE_NOT_CONNECTED = 0,
  VORN_STATE_CONNECTING = 1,
  VORN_STATE_SSL_CONNECTING = 3,
  VORN_STATE_SSL_ACCEPTING = 4,
  VORN_STATE_CONNECTED = 9,
};

enum {
  VORN_CONNECT_TIMEOUT_SECONDS = 10,
  VORN_DELAYED_CLOSE_SECONDS = 10,
  VORN_READ_CHUNK_LIMIT = 65536,
  VORN_PEER_HOST_NAME_SIZE = 256,
  VORN_FAILURE_REASON_SIZE = 512,
};

class vorn_server_socket_writeable : public vorn_server_socket {
public:
  vorn_server_socket_writeable(int port, int tls);
  ~vorn_server_socket_writeable() override;

  void read_fd() override;
  // Called by the input pass in every state but "attempting connection".
  virtual void process_input() = 0;
  virtual void second_tick() = 0;
  // Close handlers. They are pure but have bodies: overrides do their own
  // work and call vorn_server_socket_writeable::do_..._close. The reason may
  // be null (a failure without a reason) and is valid only during the call.
  virtual void do_delayed_close(const char* reason) = 0;
  virtual void do_transport_failed_close(const char* reason) = 0;
  virtual void start_connection_success();
  virtual void start_connection_failed(const char* reason);
  virtual void report_connection_accepted();
  // Non-null: the socket must fail with this text as reason.
  virtual const char* get_write_error() = 0;
  // The next frame to write (ownership passes to the socket), or null.
  virtual vorn_socket_buffer* get_outgoing_frame() = 0;
  // Called in the connected state when the socket is readable.
  virtual void read_connected_data() = 0;
  // Received input still waits to be handed on (the application bounds the
  // work of one pass): a read failure is then held back until it has been.
  virtual int has_input_waiting();
  virtual void write_fd();

  int state;
  int close_guard;
  vorn_socket_buffer* requeued_frame;
  // TLS was asked for (at construction or by make_ssl_capable). Such a
  // socket never falls back to a connection in the clear when its SSL object
  // could not be made.
  int tls_wanted;
  // Host name the server's certificate must name; empty = the IP address.
  char peer_host_name[VORN_PEER_HOST_NAME_SIZE];
  // Storage for composed close and failure reasons.
  char failure_reason[VORN_FAILURE_REASON_SIZE];

  const char* get_state_name() const;
  void make_ssl_capable();
  void remove_ssl_capable();
  // Names the host whose certificate an outgoing TLS connection expects (and
  // sends it as SNI). Call before start_connection.
  void set_peer_host_name(const char* host_name);

  // 1 started or connected, 0 immediate failure (reported through
  // start_connection_failed in the next input pass), -1 refused.
  int start_connection(const char* dotted_address, int port);
  void check_connection();
  void start_ssl_connect();
  void ssl_try_connect();
  void connection_completed();
  // Server side: finishes a connection accepted by accept_connection.
  void accept_fd_completed();
  void ssl_try_accept();

  // Reads into buffer; the byte count, or 0 (then the socket waits or has
  // failed).
  int read_fd_raw(void* buffer, int size);
  // Takes what is ready, across TLS records, up to size bytes; the byte
  // count. A read that fails after bytes were taken in the same call holds
  // its failure until the input pass has handed those bytes on
  // (apply_held_read_failure), so a close right behind data loses nothing.
  // Taking the whole size marks the read pass as having filled a bound.
  int read_available(char* buffer, int size);
  // Reads as much as the queue has room for (at most 65536 bytes) and
  // appends it.
  void read_into_queue(vorn_socket_data_queue& queue);
  // The input pass calls this after process_input: a read failure held back
  // behind received bytes now closes the socket, unless it closed meanwhile
  // or some of those bytes still wait to be handed on.
  void apply_held_read_failure();

  void requeue_outgoing_frame(vorn_socket_buffer* frame);
  vorn_socket_buffer* get_next_outgoing_frame();
  void mark_outqueue_empty();

  // The two public ways to close.
  void close_delayed(const char* reason);
  void transport_failed(const char* reason);

  void log_ssl_error(int code, const char* text, int category);

  // Whether a delayed close is pending (close time set, not yet reached).
  int delayed_close_pending() const;
  // 1 once the peer has ended the connection in order (it sent the TLS
  // goodbye, as a server does at a logout): the read failure that follows
  // is an ordinary close, not a failed transport.
  int peer_closed_in_order() const { return peer_closed_in_order_ ? 1 : 0; }

  // While connecting (TCP or TLS handshake): when the deadline has come,
  // fails the start with "connection start timed out" and returns 1.
  int check_connect_deadline();
  // While accepting (TLS handshake): when the deadline has come, fails the
  // socket with "ssl accept, timed out" and returns 1.
  int check_accept_deadline();

private:
  // Fails a read: records the reason (null: none) and calls
  // transport_failed, or holds the failure while read_available has bytes
  // in hand.
  void fail_read(const char* reason);
  int read_fd_raw_plain(void* buffer, int size);
  int read_fd_raw_tls(void* buffer, int size);

  // Set while read_available has taken bytes: failures are held, not acted on.
  bool hold_read_failures_ = false;
  bool read_failure_held_ = false;
  bool held_failure_has_reason_ = false;
  bool peer_closed_in_order_ = false;
};

const char* vorn_connection_state_name(int state);

// The verification text of a start failure that the server's certificate
// caused ("unable to get local issuer certificate", ...), or null when the
// reason names any other failure.
const char* vorn_certificate_failure_detail(const char* reason);
