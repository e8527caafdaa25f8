#pragma once
// A TLS connection socket that carries the packet protocol: it embeds a
// packet manager, feeds it the bytes it reads, writes the frames it packs,
// gives it the per-second tick and turns its callbacks into virtual
// operations. The default handlers of the login callbacks log and close.
//
// Thread: main thread only. The socket world owns the socket; the socket
// owns its manager.

#include "vorn_server_socket_writeable.h"
#include "vorn_socket_packet_manager.h"

struct vorn_socket_packet_buffer;
class vorn_socket_packet_transaction;

class vorn_server_socket_packet_base : public vorn_server_socket_writeable {
public:
  explicit vorn_server_socket_packet_base(int port);
  ~vorn_server_socket_packet_base() override;

  void process_input() override;
  void second_tick() override;
  const char* get_write_error() override;
  vorn_socket_buffer* get_outgoing_frame() override;
  // Reads nothing while received input waits (see has_input_waiting).
  void read_connected_data() override;
  // Received input waits: the application holds some back, or whole frames
  // are queued that it has not taken yet.
  int has_input_waiting() override;

  virtual void process_received_packet_external(vorn_socket_packet_buffer* packet) = 0;
  virtual int process_received_transaction_external(vorn_socket_packet_transaction* transaction) = 0;
  virtual void second_tick_hook();
  // Back-pressure from the application (see vorn_remote_server_entry):
  // while it holds received input, no packet is handed to it. The input
  // pass calls resume_held_input first. The defaults hold nothing.
  virtual int holds_received_input();
  virtual void resume_held_input();
  virtual void report_client_auth_failure(const char* reason);
  virtual void report_client_auth_success(const char* user);
  virtual void handle_incoming_username(const char* user);
  virtual void report_server_auth_failure(const char* reason);
  virtual void report_server_auth_success(const char* user);

  void start_client_auth(const char* user, const char* password, int mode);
  void start_server_auth();
  // The plain-password answer (the server hashes password with a fresh salt).
  void send_nonce_response(const char* user, const char* password);
  // The answer from a stored full hash (the client's password mode 1).
  void send_nonce_response_hpass(const char* user, const char* full_hash);
  void finish_transaction_reply(vorn_socket_packet_transaction* transaction, int accept);

  vorn_socket_packet_manager manager;
};
