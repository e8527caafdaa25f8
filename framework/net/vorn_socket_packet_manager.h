#pragma once
// The protocol engine of one packet connection: sends packets through its
// framer, cuts received frames into packets, runs the three-way login with
// salted SHA-256 proofs in either role, ages the login and the pending
// transactions once per second, and reports to its owner through callbacks.
//
// Login exchange (packet payloads after the 16-bit type):
//   2 client->server: client nonce (16), "\n", user name
//   3 server->client: server nonce (16), "\n", salt, "\n", server proof
//   4 client->server: client proof
// Password hash: mode 0 = hex SHA-256 of salt + password; mode 1 = the salt
// is the h1 header of the server's stored full hash and the hash is that
// full hash's final hash. Proofs: hex SHA-256 of tag + peer's nonce + ":" +
// user + ":" + password hash, tag "vsrv" (server) or "vclnt" (client).
//
// The login state is explicit: a manager that never started a login passes
// packets straight through; one whose login failed delivers nothing more.
//
// Thread: main thread only. Callbacks run inside process_incoming() and
// second_tick(); a callback may destroy the manager, after which neither
// walk touches it again. The manager owns its framer, unframer and pending
// transactions; packets handed to send_packet() become its own.

#include "vorn_lifetime_watch.h"
#include "vorn_socket_packet_framer.h"
#include "vorn_socket_packet_unframer.h"

#include <cstdint>

struct vorn_socket_buffer;
struct vorn_socket_packet_buffer;
class vorn_socket_packet_transaction;

enum {
  VORN_PACKET_AUTH_NONCE = 2,
  VORN_PACKET_AUTH_RESPONSE = 3,
  VORN_PACKET_AUTH_PROOF = 4,
  VORN_LOGIN_NONCE_LENGTH = 16,
  VORN_LOGIN_TEXT_SIZE = 256,
  VORN_LOGIN_TIMEOUT_TICKS = 15,
  VORN_TRANSACTION_TIMEOUT_TICKS = 8,
};

enum vorn_login_state {
  VORN_LOGIN_NONE,             // no login was started: the channel is open
  VORN_LOGIN_AWAITING_NONCE,   // server, waiting for type 2
  VORN_LOGIN_AWAITING_RESPONSE,// client, waiting for type 3
  VORN_LOGIN_AWAITING_PROOF,   // server, waiting for type 4
  VORN_LOGIN_SUCCEEDED,
  VORN_LOGIN_FAILED,           // terminal: nothing more is delivered
};

extern const char vorn_login_server_proof_tag[];  // "vsrv"
extern const char vorn_login_client_proof_tag[];  // "vclnt"

// Counts destroyed managers, process-wide.
extern int vorn_socket_packet_managers_destroyed;

class vorn_socket_packet_manager {
public:
  typedef void (*packet_callback_fn)(void* context, vorn_socket_packet_buffer* packet);
  typedef int (*transaction_callback_fn)(void* context, vorn_socket_packet_transaction* transaction);
  typedef void (*text_callback_fn)(void* context, const char* text);
  typedef int (*held_callback_fn)(void* context);

  int transaction_timeout;
  uint16_t next_outgoing_seqno;
  uint16_t last_incoming_seqno;
  vorn_socket_packet_transaction* pending_transactions;
  vorn_socket_packet_framer framer;
  vorn_socket_packet_unframer unframer;
  void* callback_context;
  packet_callback_fn packet_callback;
  transaction_callback_fn transaction_callback;
  int expected_auth_type;
  int auth_ticks;
  char client_nonce[VORN_LOGIN_NONCE_LENGTH + 1];
  char server_nonce[VORN_LOGIN_NONCE_LENGTH + 1];
  char password_hash[VORN_LOGIN_TEXT_SIZE];
  char username[VORN_LOGIN_TEXT_SIZE];
  char password[VORN_LOGIN_TEXT_SIZE];
  int password_mode;
  int client_role;
  text_callback_fn client_auth_failure_callback;
  text_callback_fn client_auth_success_callback;
  text_callback_fn incoming_username_callback;
  text_callback_fn server_auth_failure_callback;
  text_callback_fn server_auth_success_callback;
  vorn_login_state login_state;
  // Non-zero while the owner holds received input back: process_incoming
  // then takes no further packet (null: never).
  held_callback_fn input_held_callback;

  vorn_socket_packet_manager();
  ~vorn_socket_packet_manager();
  vorn_socket_packet_manager(const vorn_socket_packet_manager&) = delete;
  vorn_socket_packet_manager& operator=(const vorn_socket_packet_manager&) = delete;

  // Credentials and nonces.
  void set_username(const char* text);
  void set_password(const char* text);
  void set_password_hash(const char* text);
  void set_client_nonce(const char* text);
  void set_server_nonce(const char* text);
  int make_client_nonce();
  int make_server_nonce();

  // Packets may reach the application: no login was started, or it succeeded.
  int is_authenticated() const;
  // A login is running (started, neither succeeded nor failed).
  int login_in_progress() const;
  int login_failed() const { return login_state == VORN_LOGIN_FAILED; }
  // Ends a running login without any callback (the owner refused it and
  // closes the connection itself); nothing more is delivered afterwards.
  void abandon_login();

  void send_packet(vorn_socket_packet_buffer* packet);
  vorn_socket_buffer* get_outgoing_frame();
  vorn_socket_packet_buffer* get_incoming_packet();
  // Takes and dispatches packets until none is ready or the owner holds
  // input back; returns the number taken.
  int process_incoming();
  // The owner holds input back.
  int input_held();
  // Received input waits: held back by the owner, or whole frames queued.
  int has_input_waiting();
  void handle_incoming_packet(vorn_socket_packet_buffer* packet);

  // Login.
  void start_client_auth(const char* user, const char* pass, int mode);
  void start_server_auth();
  void send_nonce_response_password(const char* user, const char* pass);
  void send_nonce_response_hpass(const char* user, const char* full_hash);
  void send_nonce_response(const char* user, const char* salt, const char* hash);
  void second_tick();
  void client_auth_failure(const char* reason);
  void server_auth_failure(const char* reason);
  void auth_failure(const char* reason);
  void report_client_auth_success(const char* user);
  void report_server_auth_success(const char* user);

  // Transactions.
  void queue_transaction(vorn_socket_packet_transaction* transaction);
  void send_transaction_reply(vorn_socket_packet_transaction* transaction);
  void finish_transaction_reply(vorn_socket_packet_transaction* transaction, int accept);
  int handle_transaction_packet(vorn_socket_packet_buffer* packet);
  int handle_transaction_packet_if_authenticated(vorn_socket_packet_buffer* packet);
  void handle_incoming_transaction_packet_internal(vorn_socket_packet_buffer* packet);
  void handle_transaction_ack(vorn_socket_packet_buffer* packet, int accepted);

private:
  void handle_incoming_auth_packet(vorn_socket_packet_buffer* packet);
  void handle_incoming_auth_nonce(vorn_socket_packet_buffer* packet);
  void handle_incoming_auth_response(vorn_socket_packet_buffer* packet);
  void try_finish_3way_handshake(vorn_socket_packet_buffer* packet);
  int check_server_proof(const char* received);
  void wipe_credentials();
  void age_pending_transactions(vorn_lifetime_watch& watch);

  vorn_lifetime_watch_list watches_;
};
