/*
 * Builds and reads the packets of one transaction. An outgoing transaction starts with a request
 * buffer whose 4-byte header holds a zero placeholder for the sequence number, followed by the
 * type; set_seqno fills in the number when the transaction is queued. An incoming transaction
 * wraps a received request, parses its header, and prepares an ACK reply that echoes that header,
 * so accepting and refusing differ only in the packet type. The get methods read incoming_packet
 * after the header, and the write methods append to outgoing_packet. Both log and return 0 once
 * the relevant buffer is gone, and the destructor frees whichever buffers are still held.
 */
#include "vorn_socket_packet_transaction.h"

#include "vorn_log.h"
#include "vorn_socket_packet_buffer.h"

#include <cstring>

namespace {

void bad_call(const char* text) { log_string(text, VORN_LOG_BAD_CALL, VORN_FAC_NETWORK); }

// A null text gives an empty string. strncpy does not terminate a string it truncates, so the last
// byte is set explicitly, and text longer than 511 characters is cut to 511.
void copy_text(char* dest, const char* text)
{
  if (!text) {
    dest[0] = 0;
    return;
  }
  strncpy(dest, text, VORN_TRANSACTION_TEXT_SIZE - 1);
  dest[VORN_TRANSACTION_TEXT_SIZE - 1] = 0;
}

}  // namespace

vorn_socket_packet_transaction::vorn_socket_packet_transaction(int type)
    : incoming_packet(nullptr), outgoing_packet(nullptr), next(nullptr), seqno(0),
      transaction_type(static_cast<uint16_t>(type)), age(0), deferred_reply(0)
{
  text1[0] = 0;
  text2[0] = 0;
  outgoing_packet = vorn_socket_packet_buffer_new(VORN_PACKET_TRANSACTION_REQUEST);
  // Bytes 0-1 stay zero until set_seqno. The type goes low byte first, so 0x0102 is written as 02
  // 01.
  outgoing_packet->add_byte(0);
  outgoing_packet->add_byte(0);
  outgoing_packet->add_byte(type & 0xff);
  outgoing_packet->add_byte((type >> 8) & 0xff);
}

vorn_socket_packet_transaction::vorn_socket_packet_transaction(vorn_socket_packet_buffer* request)
    : incoming_packet(request), outgoing_packet(nullptr), next(nullptr), seqno(0), transaction_type(0), age(0),
      deferred_reply(0)
{
  text1[0] = 0;
  text2[0] = 0;
  unsigned char header[4] = {0, 0, 0, 0};
  // A null request leaves the header zeroed, which gives sequence number 0 and type 0.
  if (incoming_packet)
    incoming_packet->read_data(header, 4);
  seqno = static_cast<uint16_t>(header[0] | (header[1] << 8));
  transaction_type = static_cast<uint16_t>(header[2] | (header[3] << 8));
  outgoing_packet = vorn_socket_packet_buffer_new(VORN_PACKET_TRANSACTION_ACK);
  // Echoing the header lets the requester match the reply to its pending transaction by sequence
  // number.
  outgoing_packet->add_data(header, 4);
}

vorn_socket_packet_transaction::~vorn_socket_packet_transaction()
{
  if (incoming_packet)
    vorn_socket_packet_buffer_free(incoming_packet);
  if (outgoing_packet)
    vorn_socket_packet_buffer_free(outgoing_packet);
}

// Outgoing subclasses override this; the manager calls it once, with a vorn_transaction_status
// value.
void vorn_socket_packet_transaction::process_callback(int)
{
  log_string("Error in vorn_socket_packet_transaction::process_callback(), this should never be invoked.",
             VORN_LOG_BAD_CALL, VORN_FAC_SERVER_SOCKET);
}

void vorn_socket_packet_transaction::set_seqno(int number)
{
  seqno = static_cast<uint16_t>(number);
  if (outgoing_packet) {
    // Patches the placeholder in place, low byte first, so 300 becomes 0x2C at offset 0 and 0x01
    // at offset 1.
    outgoing_packet->write_at_location(number & 0xff, 0);
    outgoing_packet->write_at_location((number >> 8) & 0xff, 1);
  }
}

int vorn_socket_packet_transaction::is_empty()
{
  if (!incoming_packet) {
    bad_call("Error in vorn_socket_packet_transaction::is_empty(), null incoming packet?");
    // A missing packet reports "not empty", after logging.
    return 0;
  }
  return incoming_packet->unread() == 0;
}

int vorn_socket_packet_transaction::get_byte()
{
  if (!incoming_packet) {
    bad_call("Error in vorn_socket_packet_transaction::get_byte(), null incoming packet?");
    return 0;
  }
  return incoming_packet->read_byte();
}

int vorn_socket_packet_transaction::get_line(char* dest, int len)
{
  if (!incoming_packet) {
    bad_call("Error in vorn_socket_packet_transaction::get_line(dest, len), null incoming packet?");
    return 0;
  }
  return incoming_packet->get_line(dest, len);
}

int vorn_socket_packet_transaction::get_data(unsigned char* dest, int len)
{
  if (!incoming_packet) {
    bad_call("Error in vorn_socket_packet_transaction::get_data(dest, len), null incoming packet?");
    return 0;
  }
  return incoming_packet->read_data(dest, len);
}

int vorn_socket_packet_transaction::write(const unsigned char* bytes, int size)
{
  if (!outgoing_packet) {
    bad_call("Error in vorn_socket_packet_transaction::write(p, size), null outgoing packet?");
    return 0;
  }
  // Returns whatever add_data returns. It returns 0 once the reply or request has been sent,
  // because the buffer has been detached by then.
  return outgoing_packet->add_data(bytes, size);
}

int vorn_socket_packet_transaction::write(const char* text)
{
  if (!outgoing_packet) {
    bad_call("Error in vorn_socket_packet_transaction::write(p), null outgoing packet?");
    return 0;
  }
  return outgoing_packet->add_string(text);
}

int vorn_socket_packet_transaction::write(int byte)
{
  if (!outgoing_packet) {
    bad_call("Error in vorn_socket_packet_transaction::write(ch), null outgoing packet?");
    return 0;
  }
  return outgoing_packet->add_byte(byte);
}

void vorn_socket_packet_transaction::set_text1(const char* text) { copy_text(text1, text); }
void vorn_socket_packet_transaction::set_text2(const char* text) { copy_text(text2, text); }
