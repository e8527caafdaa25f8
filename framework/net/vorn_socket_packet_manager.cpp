/*
 * Sends and receives packets for one connection and dispatches incoming ones. send_packet hands a
 * packet's bytes to the framer and returns the packet to the pool, and get_outgoing_frame moves
 * framed output into a pooled socket buffer. process_incoming pulls units from the unframer and
 * drops them after a failed login. Otherwise it routes each unit to the transaction handler, the
 * login exchange or packet_callback. It stops as soon as a callback destroys the manager, which it
 * learns through a lifetime watch that the destructor marks.
 */
#include "vorn_socket_packet_manager.h"

#include "vorn_log.h"
#include "vorn_password_hash.h"
#include "vorn_random.h"
#include "vorn_socket_buffer.h"
#include "vorn_socket_packet_buffer.h"
#include "vorn_socket_packet_transaction.h"
#include "vorn_text_utils.h"

#include <cstdio>
#include <cstring>

// Incremented once per destructor run.
int vorn_socket_packet_managers_destroyed = 0;

vorn_socket_packet_manager::vorn_socket_packet_manager()
    : transaction_timeout(VORN_TRANSACTION_TIMEOUT_TICKS),
      next_outgoing_seqno(static_cast<uint16_t>(vorn_random_1_to_n(65535))), last_incoming_seqno(0),
      pending_transactions(nullptr), callback_context(nullptr), packet_callback(nullptr),
      transaction_callback(nullptr), expected_auth_type(0), auth_ticks(0), password_mode(0), client_role(0),
      client_auth_failure_callback(nullptr), client_auth_success_callback(nullptr),
      incoming_username_callback(nullptr), server_auth_failure_callback(nullptr),
      server_auth_success_callback(nullptr), login_state(VORN_LOGIN_NONE), input_held_callback(nullptr)
{
  client_nonce[0] = 0;
  server_nonce[0] = 0;
  password_hash[0] = 0;
  username[0] = 0;
  password[0] = 0;
}

vorn_socket_packet_manager::~vorn_socket_packet_manager()
{
  ++vorn_socket_packet_managers_destroyed;
  // Lets a process_incoming or second_tick walk still on the stack see watch.destroyed and return
  // without touching this object.
  watches_.mark_destroyed();
  while (vorn_socket_packet_transaction* t = pending_transactions) {
    // Each transaction is unlinked before its callback runs, so the callback never finds it on the
    // list, and the list is empty when the loop ends.
    pending_transactions = t->next;
    t->next = nullptr;
    char line[200];
    snprintf(line, sizeof line,
             "Note - vorn_socket_packet_manager::~vorn_socket_packet_manager() destructing pending transaction, "
             "seqno %d, type %d.",
             t->seqno, t->transaction_type);
    log_string(line, VORN_LOG_NOTICE, VORN_FAC_NETWORK);
    // Pending transactions are told the connection went away before they are deleted.
    t->process_callback(VORN_TRANSACTION_CONNECTION_DESTROYED);
    delete t;
  }
  // Names, password, hash and nonces are cleared from memory last.
  wipe_credentials();
}

void vorn_socket_packet_manager::set_username(const char* text) { copy_cut(username, sizeof username, text); }
void vorn_socket_packet_manager::set_password(const char* text) { copy_cut(password, sizeof password, text); }
void vorn_socket_packet_manager::set_password_hash(const char* text)
{
  copy_cut(password_hash, sizeof password_hash, text);
}
void vorn_socket_packet_manager::set_client_nonce(const char* text)
{
  copy_cut(client_nonce, sizeof client_nonce, text);
}
void vorn_socket_packet_manager::set_server_nonce(const char* text)
{
  copy_cut(server_nonce, sizeof server_nonce, text);
}

int vorn_socket_packet_manager::is_authenticated() const
{
  // A manager that never started a login counts as authenticated.
  return login_state == VORN_LOGIN_NONE || login_state == VORN_LOGIN_SUCCEEDED;
}

int vorn_socket_packet_manager::login_in_progress() const
{
  return login_state == VORN_LOGIN_AWAITING_NONCE || login_state == VORN_LOGIN_AWAITING_RESPONSE ||
         login_state == VORN_LOGIN_AWAITING_PROOF;
}

void vorn_socket_packet_manager::send_packet(vorn_socket_packet_buffer* packet)
{
  if (!packet)
    return;
  // Framing errors are not reported here; they set framer.error_flag. The packet goes back to the
  // pool whether or not its unit was stored.
  framer.add_frame(packet->data, packet->length);
  vorn_socket_packet_buffer_free(packet);
}

vorn_socket_buffer* vorn_socket_packet_manager::get_outgoing_frame()
{
  if (!framer.has_output())
    return nullptr;
  // The buffer's link, length and write position are reset before transfer_to fills it.
  vorn_socket_buffer* frame = vorn_socket_buffer_get();
  frame->next = nullptr;
  frame->length = 0;
  frame->write_position = 0;
  framer.transfer_to(*frame);
  if (frame->length == 0) {
    // The batch could not be packed (its units are lost and the error flag
    // is set); an empty frame must never reach the writer.
    vorn_socket_buffer_put(frame);
    return nullptr;
  }
  return frame;
}

vorn_socket_packet_buffer* vorn_socket_packet_manager::get_incoming_packet()
{
  // One static buffer serves every call; each packet is built from it before the next unit is
  // written into it.
  static unsigned char unit[VORN_FRAME_BUILD_SIZE];
  // Calls that yield 0 bytes and hand out no unit are skipped, and the loop moves on to the next
  // ready frame.
  while (unframer.frame_ready()) {
    int n = unframer.get_frame(unit, sizeof unit);
    // A 0-byte unit is a packet too: a short one, which its constructor logs.
    if (n > 0 || unframer.unit_handed_out())
      return vorn_socket_packet_buffer_new_raw(unit, n);
  }
  return nullptr;
}

int vorn_socket_packet_manager::process_incoming()
{
  vorn_lifetime_watch watch(watches_);
  int taken = 0;
  while (!input_held()) {
    vorn_socket_packet_buffer* packet = get_incoming_packet();
    if (!packet)
      break;
    // taken also counts packets that are dropped unread.
    ++taken;
    // After a failed login, packets are still drained but freed unread.
    if (login_state == VORN_LOGIN_FAILED) {
      vorn_socket_packet_buffer_free(packet);
      continue;
    }
    // A packet taken by the transaction handler is not freed here; any other packet falls through
    // to the login or application path and is freed below.
    if (is_authenticated() && handle_transaction_packet(packet)) {
      // A callback may have destroyed the manager; after it, only the local watch is read.
      if (watch.destroyed)
        return taken;
      continue;
    }
    handle_incoming_packet(packet);
    vorn_socket_packet_buffer_free(packet);
    if (watch.destroyed)
      return taken;
  }
  return taken;
}

int vorn_socket_packet_manager::input_held()
{
  // A null callback means input is never held.
  return input_held_callback && input_held_callback(callback_context) ? 1 : 0;
}

int vorn_socket_packet_manager::has_input_waiting() { return input_held() || unframer.frame_ready(); }

void vorn_socket_packet_manager::handle_incoming_packet(vorn_socket_packet_buffer* packet)
{
  // Before authentication, each packet goes to the login exchange instead of the application.
  if (!is_authenticated()) {
    handle_incoming_auth_packet(packet);
    return;
  }
  // Without a callback the packet is dropped; the caller still frees it.
  if (!packet_callback) {
    log_string("Error in vorn_socket_packet_manager::handle_incoming_packet(), packet callback was NULL.",
               VORN_LOG_BAD_CALL, VORN_FAC_NETWORK);
    return;
  }
  packet_callback(callback_context, packet);
}

void vorn_socket_packet_manager::abandon_login()
{
  // With state FAILED and no expected type, process_incoming frees any later packet unread.
  wipe_credentials();
  login_state = VORN_LOGIN_FAILED;
  expected_auth_type = 0;
}

void vorn_socket_packet_manager::wipe_credentials()
{
  // Each buffer is wiped over its full size, not only up to its terminator.
  vorn_wipe(username, sizeof username);
  vorn_wipe(password, sizeof password);
  vorn_wipe(password_hash, sizeof password_hash);
  vorn_wipe(client_nonce, sizeof client_nonce);
  vorn_wipe(server_nonce, sizeof server_nonce);
}
