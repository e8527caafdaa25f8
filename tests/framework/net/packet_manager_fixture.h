#pragma once
// Two packet managers wired back to back, with every callback recorded.
// Bytes move between them only when pump() is called, so a test decides
// exactly what each side has seen.

#include "vorn_socket_packet_buffer.h"
#include "vorn_socket_packet_manager.h"
#include "vorn_socket_packet_transaction.h"

#include <memory>
#include <string>
#include <vector>

struct manager_events {
  std::vector<std::string> log;      // "client fail: reason", "server ok: user", ...
  std::vector<std::string> packets;  // "type:payload" of delivered packets
  int transaction_answer = 1;        // what the transaction callback returns
  bool defer = false;
  vorn_socket_packet_transaction* deferred = nullptr;
  std::vector<std::string> requests;  // payloads of incoming transactions
  // What the server's username callback answers with.
  std::string server_password = "grevorn";
  std::string server_full_hash;  // when set, the hashed answer is used
  vorn_socket_packet_manager* manager = nullptr;
};

void wire_manager(vorn_socket_packet_manager& manager, manager_events& events);

// Moves every output byte of `from` into the input of `to` and lets `to`
// process it. Returns the number of bytes moved.
int move_bytes(vorn_socket_packet_manager& from, vorn_socket_packet_manager& to);

struct manager_pair {
  std::unique_ptr<vorn_socket_packet_manager> client{new vorn_socket_packet_manager};
  std::unique_ptr<vorn_socket_packet_manager> server{new vorn_socket_packet_manager};
  manager_events client_events, server_events;

  manager_pair()
  {
    wire_manager(*client, client_events);
    wire_manager(*server, server_events);
  }
  // Until neither side has anything to say.
  void pump();
  void login(const char* user, const char* password, int mode)
  {
    server->start_server_auth();
    client->start_client_auth(user, password, mode);
    pump();
  }
};

vorn_socket_packet_buffer* text_packet(int type, const std::string& payload);
std::string payload_of(vorn_socket_packet_buffer* packet);
