/*
 * Runs the client's single game link, either a packet link or a direct TLS socket, together with
 * the telnet parser that reads its bytes. Each start refuses while a link exists or the port is
 * bad, then resolves the host to a dotted IPv4 address, resets the parser and intake budget, and
 * starts the link. Sends, reads and closes go to whichever link exists. Calls into the packet link
 * run under link_call guards, so a link retired during its own callback is parked and deleted when
 * the outermost guard ends.
 */
#include "client_connection.h"

#include "packet_socket_linkage.h"
#include "ssl_socket.h"
#include "vorn_debug_log.h"
#include "vorn_dns_cache.h"
#include "vorn_log.h"
#include "vorn_password_hash.h"
#include "vorn_server_clock.h"
#include "vorn_web_login_token.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace {

// The connect deadline counts from the framework's clock, which only the
// loop's iterations refresh: the first connect starts before the first one.
void refresh_clock() { update_server_time(); }

// Refused before any lookup; 0 and 65536 both fail.
bool port_in_range(int port) { return port >= 1 && port <= 65535; }

void report_error(const char* text)
{
  if (vorn_debug_level > 0)
    vorn_client_debug_printf("%s", text);
}

}  // namespace

client_connection_events& connection_events()
{
  // One table for the process; both hooks start null and are called only when set.
  static client_connection_events events;
  return events;
}

// Each guard adds one to the depth, so a send made from inside a running send brings it to 2.
client_connection::link_call::link_call(client_connection* owner) : owner_(owner) { ++owner_->link_call_depth; }

client_connection::link_call::~link_call()
{
  // Only the guard that takes the depth back to 0 deletes parked links; swapping the list out
  // first leaves retired_links empty while the deletes run.
  if (--owner_->link_call_depth > 0)
    return;
  std::vector<packet_socket_linkage*> links;
  links.swap(owner_->retired_links);
  for (packet_socket_linkage* link : links)
    delete link;
}

client_connection::client_connection(telnet_parser_sink* sink) : parser(new telnet_protocol_parser(sink))
{
  packet_password[0] = 0;
}

client_connection::~client_connection()
{
  // The packet link and any parked links are deleted here; the TLS socket is only asked to close,
  // never deleted.
  delete packet_link;
  for (packet_socket_linkage* link : retired_links)
    delete link;
  if (tls_socket)
    tls_socket->close_delayed(nullptr);
  delete parser;
  vorn_wipe(packet_password, sizeof packet_password);
}

void client_connection::set_packet_password(const char* password)
{
  vorn_wipe(packet_password, sizeof packet_password);
  // A null password stores an empty string; a longer one is cut to 127 bytes plus the terminator.
  std::snprintf(packet_password, sizeof packet_password, "%s", password ? password : "");
}

int client_connection::start_packet_connect(const char* host_name, int port)
{
  // Either link being present refuses the start, so the two kinds never coexist.
  if (packet_link || tls_socket) {
    report_error("Error in start_packet_connect(), connection already in progress?\n");
    return 0;
  }
  if (!port_in_range(port)) {
    report_error("Error in start_packet_connect(), port out of range.\n");
    return 0;
  }
  vorn_fixed_string address;
  if (!socket_helper_do_dns_lookup(host_name, &address))
    return 0;
  refresh_clock();
  // If the start closes and retires the new link, it is parked rather than deleted until this
  // function returns.
  link_call call(this);
  packet_link = new packet_socket_linkage(this);
  packet_link->set_name("yorvane");
  // The link is marked outgoing and not auto-reconnecting; its own port field is set to 0, and the
  // target port goes to the start call instead.
  packet_link->flags &= ~VORN_ENTRY_AUTO_RECONNECT;
  packet_link->flags |= VORN_ENTRY_OUTGOING;
  packet_link->port = 0;
  packet_link->set_certificate_host_name(host_name);
  parser->reset();
  budget.new_connection();
  // The entry reports a refused start (-1) itself and closes; either way
  // the link has not started.
  return packet_link->start_packet_connect(address.text, port, packet_password) == 1 ? 1 : 0;
}

int client_connection::start_ssl_connect(const char* host_name, int port)
{
  if (packet_link || tls_socket) {
    report_error("Error in start_ssl_connect(), connection already in progress?\n");
    return 0;
  }
  if (!port_in_range(port)) {
    report_error("Error in start_ssl_connect(), port out of range.\n");
    return 0;
  }
  vorn_fixed_string address;
  if (!socket_helper_do_dns_lookup(host_name, &address))
    return 0;
  // The parser and budget are reset before the socket exists, so no state from an earlier
  // connection reaches the new one.
  parser->reset();
  budget.new_connection();
  refresh_clock();
  tls_socket = new ssl_socket(this);
  tls_socket->set_peer_host_name(host_name);
  const int result = tls_socket->start_connection(address.text, port);
  // Only -1 releases the socket; any other result except 1 leaves tls_socket set and reports 0.
  if (result == -1) {
    // Refused before any connect (no descriptor): nothing will ever report
    // on this socket, so it is let go here without a close report.
    ssl_socket* socket = tls_socket;
    tls_socket = nullptr;
    socket->forget_owner();
    socket->close_delayed("start refused");
    return 0;
  }
  return result == 1 ? 1 : 0;
}

bool client_connection::is_connected() const
{
  // When a packet link exists, its state alone decides.
  if (packet_link)
    return packet_link->is_connected();
  return tls_socket && tls_socket->state == VORN_STATE_CONNECTED;
}

void client_connection::close_connection(const char* reason)
{
  if (packet_link) {
    link_call call(this);
    // The guard keeps the depth at 1, so retire_packet_link parks the link and it is deleted as
    // this block ends.
    packet_link->disconnect(reason);
    retire_packet_link();
    return;
  }
  if (tls_socket) {
    tls_socket->close_delayed("close_connection");  // the socket's close forgets it through socket_disconnect
    tls_socket = nullptr;
  }
}

void client_connection::retire_packet_link()
{
  if (!packet_link)
    return;
  packet_socket_linkage* link = packet_link;
  packet_link = nullptr;
  // Parked while any guarded call is running, deleted at once otherwise.
  if (link_call_depth > 0) {
    retired_links.push_back(link);
  } else {
    delete link;
  }
}

void client_connection::forget_links()
{
  retire_packet_link();
  if (tls_socket) {
    ssl_socket* socket = tls_socket;
    tls_socket = nullptr;
    socket->close_delayed("socket_disconnect");  // ignored while the socket itself is closing
  }
}

void client_connection::process_received_text(const char* bytes, int length)
{
  // The packet link carries tagged text, the TLS socket plain telnet text.
  if (packet_link)
    parser->process_tagged_rx_text(bytes, length);
  else
    parser->process_rx_text(bytes, length);
}

int client_connection::hand_on_received_text(const char* bytes, int length)
{
  // Returns 0 for null, empty or negative input and when the budget is spent, so the link keeps
  // those bytes for a later pass.
  if (!bytes || length <= 0)
    return 0;
  if (budget.exhausted())
    return 0;
  if (packet_link)
    return parser->process_tagged_rx_text(bytes, length, budget);
  return parser->process_rx_text(bytes, length, budget);
}

void client_connection::send_command(const char* line)
{
  if (packet_link) {
    link_call call(this);
    packet_link->send_command_line(line);
  } else if (tls_socket) {
    // The newline is sent as a second write after the line.
    tls_socket->write_string(line);
    tls_socket->write_string("\n");
  } else {
    report_error("Error in send_command(), no connection available?\n");
  }
}

void client_connection::write_raw_data(const char* bytes, int length)
{
  if (packet_link) {
    link_call call(this);
    packet_link->send_raw(bytes, length);
  } else if (tls_socket) {
    tls_socket->write_data(bytes, length);
  } else {
    report_error("Error in write_raw_data(), no connection available?\n");
  }
}

void client_connection::note_failure_reason(const char* reason)
{
  // A null reason records an empty string, replacing any earlier text.
  failure_reason.clear();
  failure_reason.append(reason ? reason : "");
}

void socket_update_connection_status(client_connection* connection, int status, const char* reason)
{
  // Only a failure (status 1) records a reason, so other statuses keep the last failure's text;
  // the hook still sees every status.
  if (connection && status == 1)
    connection->note_failure_reason(reason);
  if (connection_events().status)
    connection_events().status(connection, status);
}

void socket_disconnect(client_connection* connection, const char* reason)
{
  if (!connection)
    return;
  // The hook hears of the close, with a default message when no reason is given, and the web login
  // token is cleared even when no link remains to forget.
  if (connection_events().closed)
    connection_events().closed(connection, reason ? reason : "Connection to server closed.\n");
  vorn_client_clear_web_login_token();
  if (!connection->has_packet_link() && !connection->has_ssl_socket()) {
    report_error("Error in socket_disconnect(), no connection available?\n");
    return;
  }
  connection->forget_links();
}

int socket_helper_do_dns_lookup(const char* host_name, vorn_fixed_string* out)
{
  sockaddr_in address{};
  // A null host name fails without any lookup.
  if (!host_name || dns_resolve_now(host_name, &address) != VORN_DNS_FOUND) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("Error in socket_helper_do_dns_lookup(), dns lookup failed.\n");
    return 0;
  }
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&address.sin_addr.s_addr);
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
  out->append(text);
  return 1;
}
