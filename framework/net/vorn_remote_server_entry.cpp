/*
 * Keeps every remote server entry in one singly linked list: an entry is appended when built and
 * unlinked when destroyed. Each entry is tied to at most one connection, through its socket
 * pointer and the connection's server pointer. Calls that reach application code, such as status
 * reports, closes and notifications, may delete the entry. Methods therefore hold a lifetime watch
 * and stop touching members once it reports destruction. remote_server_entries_tick steps each
 * entry once a second: it closes logins that do not authenticate in time, restarts outgoing
 * auto-reconnect entries and disables entries that cannot start.
 */
#include "vorn_remote_server_entry.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_password_hash.h"
#include "vorn_random.h"
#include "vorn_server_socket_remote_connection.h"
#include "vorn_socket_packet_buffer.h"
#include "vorn_text_utils.h"
#include "vorn_words.h"

#include <cstring>

namespace {

vorn_remote_server_entry* entries_head = nullptr;

// Which per-second pass last served an entry: the pass serves each entry at
// most once however the list changes under its callbacks.
int tick_pass = 0;

void entry_log(const char* text, int category) { log_string(text, category, VORN_FAC_SERVER_SOCKET); }

}  // namespace

vorn_remote_server_entry* remote_server_entries_head() { return entries_head; }

vorn_remote_server_entry::vorn_remote_server_entry()
    : next(nullptr), socket(nullptr), flags(VORN_ENTRY_AUTO_RECONNECT), password_mode(0), port(-1),
      reconnect_interval(VORN_ENTRY_RECONNECT_TICKS), tick_counter(0), served_pass_(tick_pass)
{
  copy_cut(name, sizeof name, "(no name)");
  vorn_fixed_string fresh_id;
  // The id is 32 random base32 characters, which fill VORN_ENTRY_ID_SIZE with the terminator.
  vorn_random_base32_append(&fresh_id, VORN_ENTRY_ID_SIZE - 1);
  copy_cut(id, sizeof id, fresh_id.text);
  user_name[0] = 0;
  password[0] = 0;
  host[0] = 0;
  password_full_hash[0] = 0;
  // Appending at the tail keeps list order equal to creation order, which the numeric lookup in
  // find_remote_server_entry counts by.
  vorn_remote_server_entry** link = &entries_head;
  while (*link)
    link = &(*link)->next;
  *link = this;
}

vorn_remote_server_entry::~vorn_remote_server_entry()
{
  // Marking the watches first lets any method further up the stack see that the entry is gone.
  watches_.mark_destroyed();
  for (vorn_remote_server_entry** link = &entries_head; *link; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      break;
    }
  }
  // A connection must not keep pointing at an entry that is gone: unbind it
  // and let it close.
  if (vorn_server_socket_remote_connection* connection = socket) {
    socket = nullptr;
    connection->server = nullptr;
    connection->close_delayed("server entry removed");
  }
  // The plain password is wiped before the entry's memory is released.
  vorn_wipe(password, sizeof password);
}

void vorn_remote_server_entry::connection_status_report(int, const char*) {}

vorn_server_socket_remote_connection* vorn_remote_server_entry::create_remote_connection()
{
  return new vorn_server_socket_remote_connection("Zevezur");
}

void vorn_remote_server_entry::notify_connection_closed(const char*) {}

int vorn_remote_server_entry::holds_received_input() { return 0; }

void vorn_remote_server_entry::resume_held_input() {}

void vorn_remote_server_entry::set_name(const char* text) { copy_cut(name, sizeof name, text); }
void vorn_remote_server_entry::set_host(const char* text) { copy_cut(host, sizeof host, text); }
void vorn_remote_server_entry::set_username(const char* text) { copy_cut(user_name, sizeof user_name, text); }
void vorn_remote_server_entry::set_password(const char* text) { copy_cut(password, sizeof password, text); }
void vorn_remote_server_entry::set_password_full_hash(const char* text)
{
  copy_cut(password_full_hash, sizeof password_full_hash, text);
}

int vorn_remote_server_entry::start_connection()
{
  // An existing connection is closed before a new one starts, and the close may delete this entry,
  // hence the watch.
  if (socket) {
    entry_log("Error in vorn_remote_server_entry::start_connection(), socket was not NULL.", VORN_LOG_BAD_CALL);
    vorn_lifetime_watch watch(watches_);
    socket->close_delayed("zevezur forced reconnect");
    if (watch.destroyed)
      return -1;
  }
  vorn_server_socket_remote_connection* connection = create_remote_connection();
  connection->server = this;
  socket = connection;
  tick_counter = 0;
  int result = connection->start_connection(host, port);
  // Any result other than -1 is passed back with the connection still bound.
  if (result != -1)
    return result;
  vorn_lifetime_watch watch(watches_);
  connection_status_report(VORN_STATUS_FAILED, "Initial Connect Failure");
  if (watch.destroyed) {
    connection->close_delayed(nullptr);  // unbound by the entry's destructor
    return -1;
  }
  // The close unbinds the connection and tells the entry through
  // disconnect(), which may delete the entry.
  connection->close_delayed(nullptr);
  // socket is cleared only while it still points at this connection, so a connection bound during
  // the close's callbacks is kept.
  if (!watch.destroyed && socket == connection)
    socket = nullptr;
  return -1;
}

void vorn_remote_server_entry::disconnect(const char* reason)
{
  vorn_server_socket_remote_connection* connection = socket;
  // The entry drops the connection and the connection drops the entry before the close, so neither
  // keeps pointing at the other.
  socket = nullptr;
  if (connection) {
    connection->server = nullptr;
    connection->do_delayed_close(reason);
  }
  if (flags & VORN_ENTRY_OUTGOING)
    tick_counter = 0;
  notify_connection_closed(reason);  // last: the application may delete the entry here
}

int vorn_remote_server_entry::is_connected() const
{
  // Connected needs both a succeeded login and the connected socket state; a socket that is open
  // but still logging in does not count.
  return socket && socket->manager.login_state == VORN_LOGIN_SUCCEEDED && socket->state == VORN_STATE_CONNECTED;
}

int vorn_remote_server_entry::is_authenticated() const { return socket && socket->manager.is_authenticated(); }

const char* vorn_remote_server_entry::get_socket_ip() const { return socket ? socket->ip_text : nullptr; }

const char* vorn_remote_server_entry::get_status_text() const
{
  if (flags & VORN_ENTRY_DISABLED)
    return "(~H~Rdisabled~O)";
  if (flags & VORN_ENTRY_ERROR)
    return "~H~R(error state)~O";
  if (!socket)
    return "(unconnected)";
  if (socket->manager.is_authenticated())
    return socket->get_state_name();
  return "(authorizing)";
}

void vorn_remote_server_entry::write_queue_packet(vorn_socket_packet_buffer* packet)
{
  if (socket && is_connected()) {
    socket->manager.send_packet(packet);
    return;
  }
  // A packet that is not handed to the manager is freed here, so the caller must not use it after
  // the call.
  if (socket)
    entry_log("Error in vorn_remote_server_entry::write_queue_packet(), socket was not connected?", VORN_LOG_BAD_CALL);
  vorn_socket_packet_buffer_free(packet);
}

void vorn_remote_server_entry::queue_transaction(vorn_socket_packet_transaction* transaction)
{
  if (!socket) {
    entry_log("Error in vorn_remote_server_entry::queue_transaction(), socket was NULL.", VORN_LOG_BAD_CALL);
    return;
  }
  socket->manager.queue_transaction(transaction);
}

void vorn_remote_server_entry::finish_transaction_reply(vorn_socket_packet_transaction* transaction, int accept)
{
  if (socket)
    socket->manager.finish_transaction_reply(transaction, accept);
}

int vorn_remote_server_entry::get_last_incoming_seqno() const
{
  return socket ? socket->manager.last_incoming_seqno : 0;
}

int vorn_remote_server_entry::get_next_outgoing_seqno() const
{
  return socket ? socket->manager.next_outgoing_seqno : 0;
}

vorn_socket_packet_transaction* vorn_remote_server_entry::get_pending_transactions() const
{
  return socket ? socket->manager.pending_transactions : nullptr;
}

vorn_remote_server_entry* find_remote_server_entry(const char* text)
{
  if (!text)
    return nullptr;
  // The lookup tries names first, then a 1-based position in list order. For example, "2" that
  // names no entry finds the second entry, while 0 or a negative number finds none.
  for (vorn_remote_server_entry* entry = entries_head; entry; entry = entry->next)
    if (list_word_in(entry->name, text))
      return entry;
  int position = 0;
  if (!is_number_arg(text, &position))
    return nullptr;
  for (vorn_remote_server_entry* entry = entries_head; entry; entry = entry->next)
    if (--position == 0)
      return entry;
  return nullptr;
}

vorn_remote_server_entry* find_remote_server_entry_by_id(const char* text)
{
  for (vorn_remote_server_entry* entry = entries_head; entry; entry = entry->next)
    if (same_word(entry->id, text))
      return entry;
  return nullptr;
}

void vorn_remote_server_entry::tick()
{
  // The watch covers the closes and the start below, any of which may delete the entry.
  vorn_lifetime_watch watch(watches_);
  if (socket && !socket->manager.is_authenticated()) {
    // Until the connection authenticates, each tick counts toward the timeout: with 14 ticks
    // allowed, the 15th closes it.
    if (++tick_counter > VORN_ENTRY_AUTH_TIMEOUT_TICKS) {
      tick_counter = 0;
      socket->close_delayed("authentication timeout");
    }
    return;
  }
  if (is_connected())
    return;
  if ((flags & VORN_ENTRY_DISABLED) || !(flags & VORN_ENTRY_OUTGOING) || !(flags & VORN_ENTRY_AUTO_RECONNECT))
    return;
  // With the default interval of 300, the 300th idle tick starts a connection.
  if (++tick_counter < reconnect_interval)
    return;
  tick_counter = 0;
  // A start that fails without deleting the entry sets the disabled and error flags, so later
  // ticks stop retrying.
  if (start_connection() != -1 || watch.destroyed)
    return;
  vorn_fixed_string line("Error in remote server entry '");
  line.append(name);
  line.append("', configuration error.  Unable to connect.");
  entry_log(line.text, VORN_LOG_WARNING);
  flags |= VORN_ENTRY_DISABLED | VORN_ENTRY_ERROR;
}

void remote_server_entries_tick()
{
  // Each call starts a new pass. The search restarts from the head after every tick, because a
  // tick may add or remove entries, and served_pass_ skips the entries already done.
  ++tick_pass;
  for (;;) {
    vorn_remote_server_entry* entry = entries_head;
    while (entry && entry->served_pass_ == tick_pass)
      entry = entry->next;
    if (!entry)
      return;
    entry->served_pass_ = tick_pass;
    entry->tick();
  }
}
