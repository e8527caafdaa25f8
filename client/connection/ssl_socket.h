#pragma once
// The direct TLS text link: a TLS connection to the game server carrying raw
// telnet text both ways, without the framework's frames, packets or login.
// Written text collects in an accumulator and leaves in output frames;
// received bytes go to the connection's parser without the tag syntax. Every
// 31 seconds (a count shared by the whole process) it sends IAC DO 63 to keep
// the link alive.
//
// Thread: GUI thread only. The socket world owns and destroys it; its
// client_connection only points at it. It owns its accumulator.

#include "vorn_server_socket_writeable.h"

class client_connection;
class vorn_server_socket_filter;
class vorn_server_socket_filter_accumulator;

enum {
  // Received bytes taken per read pass: as much as the packet link's read
  // takes (VORN_READ_CHUNK_LIMIT). At 4 KB a pass, text from a fast server
  // arrived many times slower than the same text on the packet link, each
  // pass paying a whole loop iteration for 40-odd lines.
  SSL_SOCKET_INPUT_SIZE = 65536,
  SSL_SOCKET_KEEPALIVE_SECONDS = 31,
};

class ssl_socket : public vorn_server_socket_writeable {
public:
  explicit ssl_socket(client_connection* owner);
  ~ssl_socket() override;

  const char* get_socket_name() const override;
  const char* get_socket_type() const override;
  void process_input() override;
  void second_tick() override;
  void do_delayed_close(const char* reason) override;
  void do_transport_failed_close(const char* reason) override;
  void start_connection_success() override;
  void start_connection_failed(const char* reason) override;
  const char* get_write_error() override;
  vorn_socket_buffer* get_outgoing_frame() override;
  void read_connected_data() override;
  // Bytes read but not yet handed on (the pass's budget ran out first).
  int has_input_waiting() override;

  void write_string(const char* text);
  void write_data(const char* bytes, int length);
  void write_char(int byte);

  // The owner is told nothing more once it has let go of the socket.
  void forget_owner() { owner = nullptr; }

  vorn_server_socket_filter* filter_chain;
  vorn_server_socket_filter_accumulator* accumulator;
  client_connection* owner;
  int input_count;
  char input_buffer[SSL_SOCKET_INPUT_SIZE];
};

// Keep-alive count shared by every ssl_socket (not reset between links).
extern int ssl_socket_keepalive_count;
