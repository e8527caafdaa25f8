/*
 * Links the client to the game server as a packet-protocol remote entry and routes what arrives.
 * Game-text packets go to the owning connection under its intake budget, token packets set the web
 * login token, and packets of any other type are dropped. Text the budget does not take is copied
 * into held_text. While any text is held, holds_received_input reports waiting input, and
 * resume_held_input starts a new pass and hands on more of it. Commands and raw bytes going out
 * are queued as game-text packets. Callbacks into the owner run inside a
 * client_connection::link_call scope.
 */
#include "packet_socket_linkage.h"

#include "client_connection.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_server_socket_remote_connection.h"
#include "vorn_socket_packet_buffer.h"
#include "vorn_socket_packet_transaction.h"
#include "vorn_web_login_token.h"

#include <cstdio>
#include <cstring>

namespace {

void trace(const char* text)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("%s", text);
}

}  // namespace

packet_socket_linkage::packet_socket_linkage(client_connection* link_owner) : owner(link_owner)
{
  trace("packet_socket_linkage() constructor\n");
  password_mode = 1;
  // The host name is empty until set_certificate_host_name is called.
  certificate_host_name[0] = 0;
}

packet_socket_linkage::~packet_socket_linkage() { trace("packet_socket_linkage() destructor\n"); }

void packet_socket_linkage::set_certificate_host_name(const char* host_name)
{
  // snprintf cuts a longer name to fit the array and ends it with a NUL; a null name becomes
  // empty.
  std::snprintf(certificate_host_name, sizeof certificate_host_name, "%s", host_name ? host_name : "");
}

int packet_socket_linkage::start_packet_connect(const char* dotted_address, int port_number, const char* login_password)
{
  // Connecting a link that is already live is refused with 0; the existing connection is not
  // restarted.
  if (is_connected()) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Error in packet_socket_linkage::start_packet_connect(), already connected?\n");
    return 0;
  }
  port = port_number;
  set_host(dotted_address);
  set_username("_Tavlin");
  set_password(login_password);
  return start_connection();
}

void packet_socket_linkage::process_received_packet(vorn_socket_packet_buffer* packet)
{
  // The link_call lasts for the whole switch, so hand_on_game_text and the token handler both run
  // inside it.
  client_connection::link_call call(owner);
  switch (packet->get_type()) {
  case PACKET_TYPE_GAME_TEXT: {
    // A packet holds at most 65 536 bytes, so this is one block.
    const int length = packet->unread();
    if (length > 0)
      hand_on_game_text(reinterpret_cast<const char*>(packet->data + packet->read_position), length);
    // The packet is marked fully read even when only part of its text was taken, because the rest
    // has already been copied into held_text.
    packet->read_position = packet->length;
    return;
  }
  case PACKET_TYPE_WEB_LOGIN_TOKEN:
    handle_incoming_web_login_token(packet);
    return;
  default:
    if (vorn_debug_level > 1)
      vorn_client_debug_printf(
          "Error in packet_socket_linkage::process_received_packet(), got unknown packet type %d, discarding.\n",
          packet->get_type());
    return;
  }
}

void packet_socket_linkage::hand_on_game_text(const char* bytes, int length)
{
  int taken = 0;
  // While earlier text is still held, nothing new is handed on, so the new bytes queue behind the
  // held ones and arrival order is kept.
  if (held_length == 0)
    taken = owner->hand_on_received_text(bytes, length);
  if (taken >= length)
    return;
  const int rest = length - taken;
  if (!held_text)
    held_text.reset(new char[HELD_TEXT_SIZE]);
  // The held bytes are moved to the front only when the new rest would not fit behind them. For
  // example, with held_start 60 000, held_length 3 000 and rest 5 000, the total is 68 000, which
  // is more than 65 536; the 3 000 bytes move to 0 and the new rest goes in at 3 000.
  if (held_length > 0 && held_start + held_length + rest > HELD_TEXT_SIZE) {
    std::memmove(held_text.get(), held_text.get() + held_start, static_cast<size_t>(held_length));
    held_start = 0;
  }
  if (held_start + held_length + rest > HELD_TEXT_SIZE) {
    // Packets are not taken while text is held, so this cannot happen; if
    // it did, the text is handed on whole rather than lost or reordered.
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Error in packet_socket_linkage::hand_on_game_text(), held text full.\n");
    client_connection::link_call call(owner);
    owner->process_received_text(held_text.get() + held_start, held_length);
    owner->process_received_text(bytes + taken, rest);
    held_start = held_length = 0;
    return;
  }
  // When nothing is held, writing starts at the front of the buffer.
  if (held_length == 0)
    held_start = 0;
  std::memcpy(held_text.get() + held_start + held_length, bytes + taken, static_cast<size_t>(rest));
  held_length += rest;
}

int packet_socket_linkage::holds_received_input() { return held_length > 0 ? 1 : 0; }

void packet_socket_linkage::resume_held_input()
{
  client_connection::link_call call(owner);
  // A fresh budget is started even when nothing is held, so every pass begins with a full
  // allowance.
  owner->begin_intake_pass();
  if (held_length == 0)
    return;
  const int taken = owner->hand_on_received_text(held_text.get() + held_start, held_length);
  // The taken bytes come off the front of the held text. Once all of it is gone, held_start
  // returns to 0.
  held_start += taken;
  held_length -= taken;
  if (held_length == 0)
    held_start = 0;
}

void packet_socket_linkage::handle_incoming_web_login_token(vorn_socket_packet_buffer* packet)
{
  static const char* const missing[] = {
      "Error in packet_socket_linkage::handle_incoming_web_login_token(), no name field found.\n",
      "Error in packet_socket_linkage::handle_incoming_web_login_token(), no public_key field found.\n",
      "Error in packet_socket_linkage::handle_incoming_web_login_token(), no private_key field found.\n",
  };
  // Three lines are read in order: name, public key and private key. If any one is missing, the
  // link is disconnected and no token is set.
  char fields[3][WEB_TOKEN_FIELD_SIZE];
  for (int i = 0; i < 3; ++i) {
    if (!packet->get_line(fields[i], WEB_TOKEN_FIELD_SIZE)) {
      trace(missing[i]);
      disconnect("handle_incoming_web_login_token() message format error");
      return;
    }
  }
  vorn_client_set_web_login_token(fields[0], fields[1], fields[2]);
}

int packet_socket_linkage::process_received_transaction(vorn_socket_packet_transaction* transaction)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf(
        "Error in packet_socket_linkage::process_received_transaction(), got unknown transaction type %d, "
        "discarding.\n",
        transaction->transaction_type);
  // Every transaction is discarded, and 0 is returned.
  return 0;
}

void packet_socket_linkage::connection_status_report(int status, const char* reason)
{
  client_connection::link_call call(owner);
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("connection_status_report(), state %d, reason '%s'\n", status, reason ? reason : "(null)");
  socket_update_connection_status(owner, status, reason);
}

vorn_server_socket_remote_connection* packet_socket_linkage::create_remote_connection()
{
  vorn_server_socket_remote_connection* connection = new vorn_server_socket_remote_connection("Tavlin");
  // The server's certificate must name the host the user asked for.
  connection->set_peer_host_name(certificate_host_name);
  return connection;
}

void packet_socket_linkage::notify_connection_closed(const char* reason)
{
  client_connection::link_call call(owner);
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("notify_connection_closed(), reason '%s'\n", reason ? reason : "(null)");
  // The owner is disconnected with a null reason, whatever reason was given here.
  socket_disconnect(owner, nullptr);
}

void packet_socket_linkage::send_command_line(const char* line)
{
  if (!line)
    return;
  size_t length = std::strlen(line);
  // Lines longer than COMMAND_LINE_LIMIT are cut before the newline is added, so a packet carries
  // at most 5 999 bytes.
  if (length > COMMAND_LINE_LIMIT)
    length = COMMAND_LINE_LIMIT;
  vorn_socket_packet_buffer* packet = vorn_socket_packet_buffer_new(PACKET_TYPE_GAME_TEXT);
  packet->add_data(line, static_cast<int>(length));
  packet->add_byte('\n');
  write_queue_packet(packet);
}

void packet_socket_linkage::send_raw(const char* bytes, int length)
{
  if (!bytes || length <= 0)
    return;
  vorn_socket_packet_buffer* packet = vorn_socket_packet_buffer_new(PACKET_TYPE_GAME_TEXT);
  packet->add_data(bytes, length);
  // Unlike send_command_line, this adds no newline and applies no length cap.
  write_queue_packet(packet);
}
