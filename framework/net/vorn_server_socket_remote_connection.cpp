/*
 * Binds a packet socket to a remote-server entry and drives both sides of its login. Outgoing,
 * start_connection_success takes the entry's credentials and starts the client login. Incoming,
 * report_connection_accepted starts the server login, and handle_incoming_username and
 * report_server_auth_success find the entry through find_remote_server_for_login and bind to it.
 * Received packets, transactions and back-pressure calls go to the bound entry; with none bound
 * they close the socket. The shared state is the pair server / entry->socket, and every close path
 * clears both before the entry can be told to disconnect.
 */
#include "vorn_server_socket_remote_connection.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_password_hash.h"
#include "vorn_remote_server_entry.h"
#include "vorn_words.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void socket_log(const vorn_fixed_string& line, int category)
{
  log_string(line.text, category, VORN_FAC_SERVER_SOCKET);
}

void socket_log(const char* text, int category) { log_string(text, category, VORN_FAC_SERVER_SOCKET); }

// "<label> connection for '<entry>' from [<ip>] <tail>"
void log_entry_line(const char* label, const char* entry_name, const char* ip, const char* tail, int category)
{
  // The tail follows a single space, e.g. label L, entry E, address A and tail "confirmed." give
  // "L connection for 'E' from [A] confirmed.".
  vorn_fixed_string line(label);
  line.append(" connection for '");
  line.append(entry_name);
  line.append("' from [");
  line.append(ip);
  line.append("] ");
  line.append(tail);
  socket_log(line, category);
}

}  // namespace

// The label is copied with strdup, with null becoming an empty string, and freed in the
// destructor, so the caller's text need not outlive the socket. The socket starts unbound.
vorn_server_socket_remote_connection::vorn_server_socket_remote_connection(const char* text)
    : vorn_server_socket_packet_base(0), server(nullptr), label(strdup(text ? text : ""))
{
}

vorn_server_socket_remote_connection::~vorn_server_socket_remote_connection()
{
  // Only an entry that still points here is cleared; an entry already taken over by a newer socket
  // keeps that socket.
  if (server && server->socket == this)
    server->socket = nullptr;
  server = nullptr;
  free(label);
}

const char* vorn_server_socket_remote_connection::get_socket_name() const
{
  // Once unbound by a close or a replacement, log lines show the placeholder instead of the entry
  // name.
  return server ? server->name : "(no server)";
}

const char* vorn_server_socket_remote_connection::get_socket_type() const { return "remote server"; }

void vorn_server_socket_remote_connection::report_status_to_server(int status, const char* reason)
{
  // Reports made while unbound are dropped, so calls after close_and_unbind reach no entry.
  if (server)
    server->connection_status_report(status, reason);
}

// Appends rather than assigns, so callers pass empty strings. Returns 0 with both left untouched
// when unbound, and mode may be null.
int vorn_server_socket_remote_connection::get_client_auth_info(vorn_fixed_string& user,
                                                               vorn_fixed_string& password, int* mode)
{
  if (!server) {
    socket_log("Error in vorn_server_socket_remote_connection::get_client_auth_info(), NULL server?",
               VORN_LOG_BAD_CALL);
    return 0;
  }
  user.append(server->user_name);
  password.append(server->password);
  if (mode)
    *mode = server->password_mode;
  return 1;
}

void vorn_server_socket_remote_connection::start_connection_success()
{
  vorn_fixed_string line("Connection established to remote server '");
  line.append(get_socket_name());
  line.append("', starting authorization.");
  socket_log(line, VORN_LOG_VERBOSE);
  if (server)
    server->tick_counter = 0;
  vorn_fixed_string user, password;
  int mode = 0;
  // A bound entry whose user name is empty counts as having no credentials and takes the failure
  // path.
  if (get_client_auth_info(user, password, &mode) && user.length > 0) {
    start_client_auth(user.text, password.text, mode);
    // The password copy is wiped on both paths as soon as the login has taken it.
    vorn_wipe(password.text, sizeof password.text);
    // A login that failed at once (no random source) has already closed.
    if (manager.login_in_progress())
      report_status_to_server(VORN_STATUS_AUTHORISING, nullptr);
    return;
  }
  vorn_wipe(password.text, sizeof password.text);
  report_status_to_server(VORN_STATUS_FAILED, "No credentials available.");
  // close_delayed still lets queued output be written, for at most the delayed-close limit.
  close_delayed("no credentials available");
}

void vorn_server_socket_remote_connection::start_connection_failed(const char* reason)
{
  vorn_fixed_string line("Outgoing connection to remote server '");
  line.append(get_socket_name());
  line.append("' failed, reason '");
  line.append(reason);
  line.append("'.");
  socket_log(line, VORN_LOG_WARNING);
  report_status_to_server(VORN_STATUS_FAILED, reason);
  close_delayed(reason);
}

void vorn_server_socket_remote_connection::report_connection_accepted()
{
  vorn_server_socket_packet_base::report_connection_accepted();
  // The server side of the login starts as soon as the TLS accept is done,
  // so that no packet is ever taken from an unauthenticated client.
  start_server_auth();
}

// Client side: the remote accepted our login, so the entry becomes CONFIRMED. Being unbound here
// is treated as an internal fault: refused and closed.
void vorn_server_socket_remote_connection::report_client_auth_success(const char*)
{
  if (!server) {
    socket_log("Error in vorn_server_socket_remote_connection::report_connection_auth_status(), NULL server?",
               VORN_LOG_BAD_CALL);
    report_status_to_server(VORN_STATUS_REFUSED, "Internal Error");
    close_delayed(nullptr);
    return;
  }
  log_entry_line(label, server->name, ip_text, "confirmed.", VORN_LOG_VERBOSE);
  report_status_to_server(VORN_STATUS_CONFIRMED, nullptr);
}

void vorn_server_socket_remote_connection::report_client_auth_failure(const char* reason)
{
  socket_log(reason ? reason : "(null)", VORN_LOG_BAD_CALL);
  report_status_to_server(VORN_STATUS_REFUSED, reason);
  // No reason is passed on, so close_and_unbind logs "closed, no reason given.".
  close_delayed(nullptr);
}

void vorn_server_socket_remote_connection::process_received_packet_external(vorn_socket_packet_buffer* packet)
{
  if (!server) {
    socket_log("Error in vorn_server_socket_remote_connection::process_received_packet_external(), NULL server?",
               VORN_LOG_BAD_CALL);
    close_delayed("internal code fault");
    return;
  }
  server->process_received_packet(packet);
}

// While unbound, 0 is returned: nothing is held.
int vorn_server_socket_remote_connection::holds_received_input() { return server ? server->holds_received_input() : 0; }

void vorn_server_socket_remote_connection::resume_held_input()
{
  if (server)
    server->resume_held_input();
}

int vorn_server_socket_remote_connection::process_received_transaction_external(
    vorn_socket_packet_transaction* transaction)
{
  if (!server) {
    socket_log(
        "Error in vorn_server_socket_remote_connection::process_received_transaction_external(), NULL server?",
        VORN_LOG_BAD_CALL);
    close_delayed("internal code fault");
    return 0;
  }
  return server->process_received_transaction(transaction);
}

void vorn_server_socket_remote_connection::close_and_unbind(const char* reason, bool transport_failure)
{
  // A peer that said goodbye closed the connection; it did not fail, though
  // the read that met the goodbye ends it the way a failure does.
  const bool failed = transport_failure && !peer_closed_in_order();
  vorn_fixed_string line("Connection to remote server '");
  line.append(get_socket_name());
  if (reason) {
    line.append(failed ? "' failed: " : "' closed: ");
    line.append(reason);
    line.append(".");
  } else {
    line.append(failed ? "' failed, no reason given." : "' closed, no reason given.");
  }
  socket_log(line, VORN_LOG_WARNING);
  // Status is reported only while a login is still running on a connected socket. A transport
  // failure then becomes REFUSED "Invalid Login", and any other close becomes FAILED.
  if (state == VORN_STATE_CONNECTED && manager.login_in_progress()) {
    if (transport_failure)
      report_status_to_server(VORN_STATUS_REFUSED, "Invalid Login");
    else
      report_status_to_server(VORN_STATUS_FAILED, "Login Failed");
  }
  // server is cleared before disconnect, so any callback into this socket during disconnect finds
  // it unbound and reports nothing.
  vorn_remote_server_entry* entry = server;
  server = nullptr;
  if (entry && entry->socket == this) {
    entry->socket = nullptr;
    entry->disconnect(reason);  // may destroy the entry; it is not touched again
  }
}

void vorn_server_socket_remote_connection::do_delayed_close(const char* reason)
{
  // The unbinding runs before the base close, because the base sets the state to NOT_CONNECTED and
  // close_and_unbind's status check needs the state from before.
  close_and_unbind(reason, false);
  vorn_server_socket_writeable::do_delayed_close(reason);
}

void vorn_server_socket_remote_connection::do_transport_failed_close(const char* reason)
{
  close_and_unbind(reason, true);
  vorn_server_socket_writeable::do_transport_failed_close(reason);
}

void vorn_server_socket_remote_connection::refuse_login(const char* reason)
{
  // The manager gives up the login first. handle_incoming_username then relies on
  // manager.login_failed() to tell this refusal apart from an internal fault.
  manager.abandon_login();
  report_status_to_server(VORN_STATUS_REFUSED, reason);
  close_delayed(nullptr);
}

vorn_remote_server_entry* find_remote_server_for_login(vorn_server_socket_remote_connection* socket,
                                                       const char* user)
{
  // Room for the label, the address and a quoted user name of the longest.
  char line[1200];
  // Outgoing entries are skipped and the first match wins. A disabled earlier entry therefore
  // refuses a user name that a later entry would accept.
  for (vorn_remote_server_entry* entry = remote_server_entries_head(); entry; entry = entry->next) {
    if (entry->flags & VORN_ENTRY_OUTGOING)
      continue;
    // An entry without a user name is nobody's login.
    if (!entry->user_name[0] || !same_word(entry->user_name, user))
      continue;
    if (entry->flags & VORN_ENTRY_DISABLED) {
      snprintf(line, sizeof line, "%s connection for '%s' from [%s] ignored, server is disabled.", socket->label,
               entry->name, socket->ip_text);
      socket_log(line, VORN_LOG_NOTICE);
      socket->refuse_login("Server Down for Maintenance");
      return nullptr;
    }
    return entry;
  }
  snprintf(line, sizeof line, "%s connection failed from bogus slave site [%s], bad username '%s'.",
           socket->label, socket->ip_text, vorn_log_quote(user).text());
  socket_log(line, VORN_LOG_NOTICE);
  socket->refuse_login("Invalid Login");
  return nullptr;
}

void vorn_server_socket_remote_connection::handle_incoming_username(const char* user)
{
  vorn_remote_server_entry* entry = find_remote_server_for_login(this, user);
  if (!entry) {
    if (manager.login_failed())
      return;  // refused and closing already
    socket_log("Error in vorn_server_socket_remote_connection::handle_incoming_username(), NULL server?",
               VORN_LOG_BAD_CALL);
    refuse_login("Internal Error");
    return;
  }
  // An entry with a stored full hash answers through the hash path; otherwise its plain password
  // is used.
  if (entry->password_full_hash[0])
    send_nonce_response_hpass(user, entry->password_full_hash);
  else
    send_nonce_response(user, entry->password);
}

void vorn_server_socket_remote_connection::report_server_auth_success(const char* user)
{
  // The entry is looked up again rather than reused, so an entry disabled or removed since the
  // user name arrived refuses here.
  vorn_remote_server_entry* entry = find_remote_server_for_login(this, user);
  if (!entry) {
    // The lookup has refused the login and closed the socket already.
    socket_log("Error in vorn_server_socket_remote_connection::report_server_auth_success(), NULL server?",
               VORN_LOG_BAD_CALL);
    return;
  }
  // The old socket is unbound before its close. Its close_and_unbind then finds server null and
  // does not disconnect the entry now bound to this socket.
  if (entry->socket && entry->socket != this) {
    log_entry_line(label, entry->name, ip_text, "success, replacing existing connection.", VORN_LOG_VERBOSE);
    vorn_server_socket_remote_connection* old = entry->socket;
    entry->socket = nullptr;
    old->server = nullptr;
    old->close_delayed(nullptr);
  }
  server = entry;
  entry->socket = this;
  log_entry_line(label, entry->name, ip_text, "confirmed.", VORN_LOG_VERBOSE);
  report_status_to_server(VORN_STATUS_CONFIRMED, nullptr);
}

void vorn_server_socket_remote_connection::report_server_auth_failure(const char* reason)
{
  vorn_fixed_string line(label);
  line.append(" connection from [");
  line.append(ip_text);
  line.append("] rejected: ");
  line.append(reason);
  socket_log(line, VORN_LOG_NOTICE);
  // An incoming socket is normally unbound at this point, so the status report has no effect and
  // only the log and the close remain.
  report_status_to_server(VORN_STATUS_REFUSED, reason);
  close_delayed(reason);
}
