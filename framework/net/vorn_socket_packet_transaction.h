#pragma once
// One request/reply unit of the packet protocol. Wire format (packet
// payloads, little-endian): type 16 request = sequence number (2), transaction
// type (2), request data; type 17 acknowledged reply and type 18 refused reply
// = the request's sequence number and transaction type, then reply data.
//
// Outgoing: the application subclasses it, writes the request, queues it on
// a manager and learns the outcome once through process_callback (0 acked,
// 1 refused, 2 timed out, 3 connection destroyed); the manager then deletes
// it. Incoming: the manager builds it around a received request, the
// application reads the request and writes the reply.
//
// Thread: main thread only. It owns both of its packets.

#include <cstdint>

struct vorn_socket_packet_buffer;

enum {
  VORN_PACKET_TRANSACTION_REQUEST = 16,
  VORN_PACKET_TRANSACTION_ACK = 17,
  VORN_PACKET_TRANSACTION_REFUSED = 18,
  VORN_TRANSACTION_TEXT_SIZE = 512,
};

enum vorn_transaction_status {
  VORN_TRANSACTION_ACKNOWLEDGED = 0,
  VORN_TRANSACTION_REFUSED = 1,
  VORN_TRANSACTION_TIMED_OUT = 2,
  VORN_TRANSACTION_CONNECTION_DESTROYED = 3,
};

class vorn_socket_packet_transaction {
public:
  vorn_socket_packet_buffer* incoming_packet;
  vorn_socket_packet_buffer* outgoing_packet;
  vorn_socket_packet_transaction* next;
  uint16_t seqno;
  uint16_t transaction_type;
  int age;
  int deferred_reply;
  char text1[VORN_TRANSACTION_TEXT_SIZE];
  char text2[VORN_TRANSACTION_TEXT_SIZE];

  explicit vorn_socket_packet_transaction(int type);
  explicit vorn_socket_packet_transaction(vorn_socket_packet_buffer* request);
  virtual ~vorn_socket_packet_transaction();
  virtual void process_callback(int status);

  vorn_socket_packet_transaction(const vorn_socket_packet_transaction&) = delete;
  vorn_socket_packet_transaction& operator=(const vorn_socket_packet_transaction&) = delete;

  void set_seqno(int number);
  void set_deferred_reply(int flag) { deferred_reply = flag; }

  int is_empty();
  int get_byte();
  int get_line(char* dest, int len);
  int get_data(unsigned char* dest, int len);

  int write(const unsigned char* bytes, int size);
  int write(const char* text);
  int write(int byte);

  void set_text1(const char* text);
  void set_text2(const char* text);
};
