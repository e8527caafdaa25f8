#pragma once
// The packet link to the game server: a remote server entry that logs in
// over the framework's TLS packet protocol under the client's fixed user name
// and carries game text both ways in packets of type 0x1100; the server's
// web login token arrives in a packet of type 0x1101.
//
// Thread: GUI thread only. Owned (and deleted) by its client_connection; the
// framework's connection socket belongs to the socket world.

#include "vorn_remote_server_entry.h"

#include <memory>

class client_connection;

enum {
  PACKET_TYPE_GAME_TEXT = 0x1100,
  PACKET_TYPE_WEB_LOGIN_TOKEN = 0x1101,
  COMMAND_LINE_LIMIT = 5998,  // longer lines are cut before the "\n"
  WEB_TOKEN_FIELD_SIZE = 512,
  // The rest of one game-text packet kept for later passes: a packet's
  // payload is at most 65 534 bytes, and no further packet is taken while
  // any of it is kept.
  HELD_TEXT_SIZE = 65536,
};

class packet_socket_linkage : public vorn_remote_server_entry {
public:
  explicit packet_socket_linkage(client_connection* owner);
  ~packet_socket_linkage() override;

  void process_received_packet(vorn_socket_packet_buffer* packet) override;
  int process_received_transaction(vorn_socket_packet_transaction* transaction) override;
  void connection_status_report(int status, const char* reason) override;
  vorn_server_socket_remote_connection* create_remote_connection() override;
  void notify_connection_closed(const char* reason) override;
  // Game text that the pass's budget did not allow is kept here, and no
  // further packet is taken, until later passes have handed it on.
  int holds_received_input() override;
  void resume_held_input() override;

  // The host name the server's certificate must name (empty: the address).
  void set_certificate_host_name(const char* host_name);
  // 0 when already connected; otherwise the entry's start_connection result.
  int start_packet_connect(const char* dotted_address, int port, const char* password);
  void send_command_line(const char* line);
  void send_raw(const char* bytes, int length);
  void handle_incoming_web_login_token(vorn_socket_packet_buffer* packet);

  client_connection* owner;

private:
  void hand_on_game_text(const char* bytes, int length);

  char certificate_host_name[VORN_ENTRY_HOST_SIZE * 4];
  std::unique_ptr<char[]> held_text;  // HELD_TEXT_SIZE bytes, made at first need
  int held_start = 0;
  int held_length = 0;
};
