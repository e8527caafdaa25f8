// The packet manager's side of transactions: numbering, the pending list,
// answering incoming requests and ageing.

#include "vorn_log.h"
#include "vorn_socket_packet_buffer.h"
#include "vorn_socket_packet_manager.h"
#include "vorn_socket_packet_transaction.h"

#include <cstdio>

namespace {

int next_seqno_after(int number) { return number >= 65535 ? 1 : number + 1; }

}  // namespace

// Takes over the request buffer: the next outgoing number is stamped into it, the transaction goes
// on the pending list, and the buffer goes to send_packet.
void vorn_socket_packet_manager::queue_transaction(vorn_socket_packet_transaction* transaction)
{
  if (!transaction)
    return;
  // set_seqno writes the number into bytes 0-1 of the request as well as into seqno, so it has to
  // run before the buffer is detached and sent.
  transaction->set_seqno(next_outgoing_seqno);
  next_outgoing_seqno = static_cast<uint16_t>(next_seqno_after(next_outgoing_seqno));
  transaction->age = 0;
  // Pushed at the head of the pending list, where handle_transaction_ack looks it up by seqno and
  // age_pending_transactions counts its age from 0.
  transaction->next = pending_transactions;
  pending_transactions = transaction;
  vorn_socket_packet_buffer* request = transaction->outgoing_packet;
  // Detached first, so that deleting the transaction later does not free the buffer handed to
  // send_packet.
  transaction->outgoing_packet = nullptr;
  send_packet(request);
}

void vorn_socket_packet_manager::send_transaction_reply(vorn_socket_packet_transaction* transaction)
{
  if (!transaction)
    return;
  // The reply is detached before the delete, so the destructor frees only the incoming request and
  // leaves the sent buffer alone.
  vorn_socket_packet_buffer* reply = transaction->outgoing_packet;
  transaction->outgoing_packet = nullptr;
  send_packet(reply);
  delete transaction;
}

// Completes a reply the application chose to defer. With accept 0, the ACK packet built by the
// constructor becomes type 18 and keeps the echoed header. The transaction is deleted in either
// case.
void vorn_socket_packet_manager::finish_transaction_reply(vorn_socket_packet_transaction* transaction, int accept)
{
  if (!transaction)
    return;
  if (!accept && transaction->outgoing_packet)
    transaction->outgoing_packet->set_type(VORN_PACKET_TRANSACTION_REFUSED);
  send_transaction_reply(transaction);
}

int vorn_socket_packet_manager::handle_transaction_packet(vorn_socket_packet_buffer* packet)
{
  // Returns 1 when the packet is one of the three transaction types and has been consumed, and 0
  // for any other type, which the caller has to handle.
  switch (packet->get_type()) {
  case VORN_PACKET_TRANSACTION_REQUEST:
    handle_incoming_transaction_packet_internal(packet);
    return 1;
  case VORN_PACKET_TRANSACTION_ACK:
    handle_transaction_ack(packet, 1);
    return 1;
  case VORN_PACKET_TRANSACTION_REFUSED:
    handle_transaction_ack(packet, 0);
    return 1;
  default:
    return 0;
  }
}

int vorn_socket_packet_manager::handle_transaction_packet_if_authenticated(vorn_socket_packet_buffer* packet)
{
  if (!is_authenticated())
    return 0;
  return handle_transaction_packet(packet);
}

void vorn_socket_packet_manager::handle_incoming_transaction_packet_internal(vorn_socket_packet_buffer* packet)
{
  vorn_socket_packet_transaction* transaction = new vorn_socket_packet_transaction(packet);
  // 0 means no request has been seen yet. After 65535 the expected number is 1. A gap is only
  // logged, and the request is still answered.
  if (last_incoming_seqno != 0) {
    int expected = next_seqno_after(last_incoming_seqno);
    if (transaction->seqno != expected) {
      char line[300];
      snprintf(line, sizeof line,
               "Warning in vorn_socket_packet_manager::handle_incoming_transaction_packet_internal(), '%s' expected "
               "transaction sequence number %d, got %d instead.",
               "FIXME_UNIMPLEMENTED", expected, transaction->seqno);
      log_string(line, VORN_LOG_NOTICE, VORN_FAC_NETWORK);
    }
  }
  last_incoming_seqno = transaction->seqno;

  int accepted = 0;
  if (!transaction_callback) {
    log_string(
        "Error in vorn_socket_packet_manager::handle_incoming_transaction_packet_internal(), transaction callback "
        "was NULL.",
        VORN_LOG_BAD_CALL, VORN_FAC_NETWORK);
  } else {
    // The watch records whether the callback destroyed this manager; once it has, no member may be
    // touched.
    vorn_lifetime_watch watch(watches_);
    accepted = transaction_callback(callback_context, transaction);
    if (watch.destroyed) {
      // No connection is left to answer on; a deferred transaction stays
      // with the application, which finishes it against nothing.
      if (!(accepted && transaction->deferred_reply))
        delete transaction;
      return;
    }
    // An accepted deferred transaction now belongs to the application, which answers later through
    // finish_transaction_reply.
    if (accepted && transaction->deferred_reply)
      return;
  }
  // Reached when there is no callback or the callback refused; either way the peer gets a type 18
  // reply with the request's header.
  if (!accepted)
    transaction->outgoing_packet->set_type(VORN_PACKET_TRANSACTION_REFUSED);
  send_transaction_reply(transaction);
}

void vorn_socket_packet_manager::handle_transaction_ack(vorn_socket_packet_buffer* packet, int accepted)
{
  // Sequence number and transaction type; the reply data follows them, so
  // the callback reads from there.
  unsigned char header[4] = {0, 0, 0, 0};
  packet->read_data(header, 4);
  // The sequence number is little-endian, so bytes 0x2C 0x01 give 300.
  int seqno = header[0] | (header[1] << 8);
  // Walking the list through pointers to the links lets the match be unlinked without keeping
  // track of its predecessor.
  vorn_socket_packet_transaction** link = &pending_transactions;
  while (*link && (*link)->seqno != seqno)
    link = &(*link)->next;
  vorn_socket_packet_transaction* transaction = *link;
  if (!transaction) {
    char line[200];
    snprintf(line, sizeof line,
             "Warning in vorn_socket_packet_manager::handle_transaction_ack(), '%s' got transaction ack for seqno "
             "%d, but did not find in list.",
             "FIXME_MISSING_CODE", seqno);
    log_string(line, VORN_LOG_NOTICE, VORN_FAC_NETWORK);
    vorn_socket_packet_buffer_free(packet);
    return;
  }
  *link = transaction->next;
  transaction->next = nullptr;
  if (transaction->incoming_packet)
    vorn_socket_packet_buffer_free(transaction->incoming_packet);
  // The ack becomes the incoming packet, so the callback reads the reply data through get_byte,
  // get_line and get_data, and the destructor frees it.
  transaction->incoming_packet = packet;
  transaction->process_callback(accepted ? VORN_TRANSACTION_ACKNOWLEDGED : VORN_TRANSACTION_REFUSED);
  delete transaction;
}

// Each call adds 1 to every pending age. With transaction_timeout 3, a transaction is removed on
// the fourth call, after the callback has been told it timed out.
void vorn_socket_packet_manager::age_pending_transactions(vorn_lifetime_watch& watch)
{
  vorn_socket_packet_transaction** link = &pending_transactions;
  while (*link) {
    vorn_socket_packet_transaction* transaction = *link;
    if (++transaction->age <= transaction_timeout) {
      link = &transaction->next;
      continue;
    }
    *link = transaction->next;
    transaction->next = nullptr;
    transaction->process_callback(VORN_TRANSACTION_TIMED_OUT);
    delete transaction;
    // The callback may have destroyed the manager, and with it the list being walked.
    if (watch.destroyed)
      return;
    // The callback may have queued new transactions at the head; the link
    // still points at the unvisited rest of the list.
  }
}
