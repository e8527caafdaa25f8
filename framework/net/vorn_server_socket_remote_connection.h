#pragma once
// The packet socket bound to a vorn_remote_server_entry. Outgoing, it logs in
// with the entry's credentials once TCP and TLS are up; incoming, it starts
// the server side of the login as soon as the TLS accept is done and checks
// the client's user name against the entries. It hands received packets and
// transactions to its entry and reports its progress as status numbers.
//
// Thread: main thread only. The socket world owns it; the entry it is bound
// to is the application's, and the two unbind whenever either goes.

#include "vorn_server_socket_packet_base.h"

class vorn_remote_server_entry;

class vorn_server_socket_remote_connection : public vorn_server_socket_packet_base {
public:
  explicit vorn_server_socket_remote_connection(const char* label);
  ~vorn_server_socket_remote_connection() override;

  const char* get_socket_name() const override;
  const char* get_socket_type() const override;
  void do_delayed_close(const char* reason) override;
  void do_transport_failed_close(const char* reason) override;
  void start_connection_success() override;
  void start_connection_failed(const char* reason) override;
  void report_connection_accepted() override;
  void process_received_packet_external(vorn_socket_packet_buffer* packet) override;
  int process_received_transaction_external(vorn_socket_packet_transaction* transaction) override;
  // The bound entry's back-pressure (nothing is held while unbound).
  int holds_received_input() override;
  void resume_held_input() override;
  void report_client_auth_failure(const char* reason) override;
  void report_client_auth_success(const char* user) override;
  void handle_incoming_username(const char* user) override;
  void report_server_auth_failure(const char* reason) override;
  void report_server_auth_success(const char* user) override;

  void report_status_to_server(int status, const char* reason);
  int get_client_auth_info(vorn_fixed_string& user, vorn_fixed_string& password, int* mode);

  vorn_remote_server_entry* server;
  char* label;
  // Ends a refused incoming login: status 3, no further packets, close.
  void refuse_login(const char* reason);

private:
  void close_and_unbind(const char* reason, bool transport_failure);
};

// Server side: the entry that may log in with this user name, or null after
// reporting the refusal and closing the socket.
vorn_remote_server_entry* find_remote_server_for_login(vorn_server_socket_remote_connection* socket,
                                                       const char* user);
