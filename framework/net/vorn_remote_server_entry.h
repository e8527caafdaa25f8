#pragma once
// A named peer of the packet protocol: its address, its credentials and at
// most one packet connection. Applications derive from it to handle received
// packets and transactions and to follow the connection's progress. Every
// entry is in one process-wide list; remote_server_entries_tick() ages logins,
// reconnects outgoing entries and disables those that cannot be started.
//
// Status numbers of connection_status_report: 1 connection or login failed,
// 2 authorising, 3 refused, 4 confirmed.
//
// Thread: main thread only. The application owns the entry; the socket
// world owns the connection, which the entry only points at.

#include "vorn_socket_packet_manager.h"

struct vorn_socket_packet_buffer;
class vorn_socket_packet_transaction;
class vorn_server_socket_remote_connection;

enum {
  VORN_ENTRY_OUTGOING = 0x01,
  VORN_ENTRY_DISABLED = 0x02,
  VORN_ENTRY_ERROR = 0x04,
  VORN_ENTRY_AUTO_RECONNECT = 0x08,
  VORN_ENTRY_NAME_SIZE = 128,
  VORN_ENTRY_ID_SIZE = 33,
  VORN_ENTRY_USER_SIZE = 64,
  VORN_ENTRY_PASSWORD_SIZE = 128,
  VORN_ENTRY_HOST_SIZE = 64,
  VORN_ENTRY_FULL_HASH_SIZE = 256,
  VORN_ENTRY_RECONNECT_TICKS = 300,
  VORN_ENTRY_AUTH_TIMEOUT_TICKS = 14,
};

enum vorn_connection_status {
  VORN_STATUS_FAILED = 1,
  VORN_STATUS_AUTHORISING = 2,
  VORN_STATUS_REFUSED = 3,
  VORN_STATUS_CONFIRMED = 4,
};

class vorn_remote_server_entry {
public:
  vorn_remote_server_entry* next;
  vorn_server_socket_remote_connection* socket;
  int flags;
  char name[VORN_ENTRY_NAME_SIZE];
  char id[VORN_ENTRY_ID_SIZE];
  char user_name[VORN_ENTRY_USER_SIZE];
  char password[VORN_ENTRY_PASSWORD_SIZE];
  int password_mode;
  char host[VORN_ENTRY_HOST_SIZE];
  int port;
  int reconnect_interval;
  int tick_counter;
  // Server side: the stored full hash ("00:20:salt:hash") that incoming
  // logins are checked against, so the server keeps no plain password. When
  // empty, the plain password above is used.
  char password_full_hash[VORN_ENTRY_FULL_HASH_SIZE];

  vorn_remote_server_entry();
  virtual ~vorn_remote_server_entry();
  vorn_remote_server_entry(const vorn_remote_server_entry&) = delete;
  vorn_remote_server_entry& operator=(const vorn_remote_server_entry&) = delete;

  virtual void process_received_packet(vorn_socket_packet_buffer* packet) = 0;
  virtual int process_received_transaction(vorn_socket_packet_transaction* transaction) = 0;
  virtual void connection_status_report(int status, const char* reason);
  virtual vorn_server_socket_remote_connection* create_remote_connection();
  virtual void notify_connection_closed(const char* reason);
  // Back-pressure on received packets. An entry that cannot take all of a
  // packet at once (it bounds the work of one pass) keeps the rest and says
  // so here: while it does, its connection hands it no further packet and
  // reads nothing more from the network, so what waits stays bounded by
  // what one read may take. Each input pass first calls resume_held_input,
  // which goes on with what was kept. The defaults keep nothing.
  virtual int holds_received_input();
  virtual void resume_held_input();

  void set_name(const char* text);
  void set_host(const char* text);
  void set_username(const char* text);
  void set_password(const char* text);
  void set_password_full_hash(const char* text);
  void set_socket(vorn_server_socket_remote_connection* connection) { socket = connection; }

  int start_connection();
  void disconnect(const char* reason);
  int is_connected() const;
  int is_authenticated() const;
  const char* get_socket_ip() const;
  const char* get_status_text() const;
  void write_queue_packet(vorn_socket_packet_buffer* packet);
  void queue_transaction(vorn_socket_packet_transaction* transaction);
  void finish_transaction_reply(vorn_socket_packet_transaction* transaction, int accept);
  int get_last_incoming_seqno() const;
  int get_next_outgoing_seqno() const;
  vorn_socket_packet_transaction* get_pending_transactions() const;

  // One per-second step of remote_server_entries_tick() for this entry.
  void tick();

private:
  friend void remote_server_entries_tick();
  vorn_lifetime_watch_list watches_;
  int served_pass_;
};

vorn_remote_server_entry* remote_server_entries_head();
vorn_remote_server_entry* find_remote_server_entry(const char* text);
vorn_remote_server_entry* find_remote_server_entry_by_id(const char* text);
void remote_server_entries_tick();
