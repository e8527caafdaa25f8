#pragma once
// The client's game connection: at most one live link -- the packet link
// (framework login and packets of type 0x1100) or the direct TLS text
// socket -- and the telnet and tag parser that reads what the server sends.
// The main window creates one and keeps it for the whole run.
//
// Thread: GUI thread only (the framework's socket passes run inside the main
// window's 20 ms tick). Owns the packet link and the parser; the TLS socket
// belongs to the socket world and is only asked to close. The parser's sink
// is borrowed.

#include "intake_budget.h"
#include "telnet_protocol_parser.h"
#include "vorn_fixed_string.h"

#include <vector>

class packet_socket_linkage;
class ssl_socket;

enum {
  CLIENT_PASSWORD_SIZE = 128,
};

class client_connection {
public:
  explicit client_connection(telnet_parser_sink* sink);
  ~client_connection();
  client_connection(const client_connection&) = delete;
  client_connection& operator=(const client_connection&) = delete;

  // The login password of the packet link (copied; wiped when replaced and
  // at the end).
  void set_packet_password(const char* password);

  // 1 when the connect started; 0 when it could not (no address, a port
  // outside 1-65535, a link already present, or an immediate refusal).
  int start_packet_connect(const char* host_name, int port);
  int start_ssl_connect(const char* host_name, int port);
  bool is_connected() const;
  bool has_packet_link() const { return packet_link != nullptr; }
  bool has_ssl_socket() const { return tls_socket != nullptr; }
  void close_connection(const char* reason);
  // One received block, parsed whole.
  void process_received_text(const char* bytes, int length);
  // The links' way in: a fresh budget at the start of each input pass, then
  // as much of each block as the budget allows; returns the bytes handed on
  // (the link keeps the rest and offers it again in a later pass).
  void begin_intake_pass() { budget.renew(); }
  int hand_on_received_text(const char* bytes, int length);
  const intake_budget& get_intake_budget() const { return budget; }
  intake_budget& get_intake_budget() { return budget; }
  void send_command(const char* line);
  void write_raw_data(const char* bytes, int length);

  telnet_protocol_parser* get_parser() { return parser; }
  packet_socket_linkage* get_packet_link() const { return packet_link; }
  ssl_socket* get_ssl_socket() const { return tls_socket; }

  // Called when the link has closed (see socket_disconnect).
  void forget_links();

  // Why the last start failed, as the socket said (empty when it gave no
  // reason); kept until the next failure.
  const char* last_failure_reason() const { return failure_reason.text; }
  void note_failure_reason(const char* reason);

  // A link deleted while one of its own operations is still running would
  // pull the object out from under that operation: while any call into a
  // link is in progress its deletion waits until the outermost one returns.
  class link_call {
  public:
    explicit link_call(client_connection* owner);
    ~link_call();
    link_call(const link_call&) = delete;
    link_call& operator=(const link_call&) = delete;

  private:
    client_connection* owner_;
  };

private:
  void retire_packet_link();

  packet_socket_linkage* packet_link = nullptr;
  ssl_socket* tls_socket = nullptr;
  telnet_protocol_parser* parser;
  intake_budget budget;
  // Links closed while a call into a link was in progress, deleted when the
  // outermost call returns (a callback may close one link and start another).
  std::vector<packet_socket_linkage*> retired_links;
  int link_call_depth = 0;
  char packet_password[CLIENT_PASSWORD_SIZE];
  vorn_fixed_string failure_reason;
};

// The link's status (1 failed, 2 authorising, 3 refused, 4 confirmed) to the
// main window; a failure (1) may say why.
void socket_update_connection_status(client_connection* connection, int status, const char* reason = nullptr);
// The link has closed: the main window shows the logged-out state, the web
// login token is cleared and the link forgotten.
void socket_disconnect(client_connection* connection, const char* reason);
// The host name's IPv4 address appended as "a.b.c.d"; 1, or 0 when the name
// cannot be resolved.
int socket_helper_do_dns_lookup(const char* host_name, vorn_fixed_string* out);

// What the connection tells the main window. The client's main window
// installs these; each does nothing when unset (tests of the connection
// alone).
struct client_connection_events {
  void (*status)(client_connection* connection, int status) = nullptr;
  void (*closed)(client_connection* connection, const char* reason) = nullptr;
};
client_connection_events& connection_events();
