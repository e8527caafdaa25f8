#pragma once
// The socket world: every socket the framework serves. Constructing a
// vorn_server_socket links it into the world; from then on the main loop's
// passes (read, input, per-second, write) do all its input and output
// through zero-timeout selects. Nobody deletes a socket directly: it is
// released by giving it a close time, and the read pass destroys it when that
// time has come -- or, while holders still count references on it, the
// destruct chain keeps it until the end of a later write pass.
//
// Threads: the world, the destruct chain and the select sets belong to the
// main thread; no lock is taken. The world owns every socket in it.

#include "vorn_network_socket.h"

#include <cstdint>
#include <netinet/in.h>
#include <openssl/ssl.h>

class vorn_server_socket_writeable;

enum {
  VORN_SOCKET_FLAG_LISTENING = 0x01,
  VORN_SOCKET_FLAG_WRITEABLE = 0x10,
  VORN_SOCKET_IP_TEXT_SIZE = 20,
  // A select set holds descriptors 0 to 1023; larger ones are refused.
  VORN_SELECT_DESCRIPTOR_LIMIT = 1024,
};

class vorn_server_socket {
public:
  explicit vorn_server_socket(int socket_flags);
  vorn_server_socket(const vorn_server_socket&) = delete;
  vorn_server_socket& operator=(const vorn_server_socket&) = delete;

  virtual const char* get_socket_name() const = 0;
  virtual const char* get_socket_type() const = 0;
  // Only the world deletes sockets (see destroy_socket_already_removed).
  virtual ~vorn_server_socket();
  // Called by the read pass when the descriptor is readable (or the TLS
  // layer holds decrypted bytes).
  virtual void read_fd() = 0;

  vorn_server_socket* next;
  int flags;
  char ip_text[VORN_SOCKET_IP_TEXT_SIZE];
  int64_t close_time; // server clock second of destruction; 0 = none
  int port;
  vorn_network_socket descriptor;
  sockaddr_in peer_address;
  int reference_count; // holders keeping a pointer; >= 1 delays destruction
  int64_t connect_deadline;
  SSL* tls;

  void add_to_world();
  void set_ip_text(const char* text);
  // Unlinks the socket from the world and destroys it (or queues it).
  void destroy_socket();
  // Deletes a socket already unlinked, or pushes it on the destruct chain
  // while its reference count is 1 or more.
  static void destroy_socket_already_removed(vorn_server_socket* socket);
  static void run_destruct_chain();
  int in_destruct_chain() const;
  int in_world() const;
  void decrement_reference_count();

  // The main loop's passes over the world, in iteration order.
  static void read_sockets();
  static void process_sockets_input();
  static void sockets_second_tick();
  static void write_sockets();
  // Whether some socket's read in the latest read pass took all it was
  // allowed to (its bound or its buffer's room): more is probably waiting,
  // and a caller that paces iterations may run the next one at once.
  static int read_pass_filled_a_bound();
  // Whether some socket's input in the latest input pass was left waiting
  // (the application bounds what one pass hands on): a caller that paces
  // iterations may run the next one at once.
  static int input_pass_left_input();
  // A count of the passes' steps that did something (see note_socket_work);
  // it only grows. Main thread only.
  static unsigned socket_work_count();

  // Accepts one pending connection of `listening` into `fresh` (which is
  // already in the world). 1 on success, 0 on failure (the descriptor is
  // then closed or was never made).
  static int accept_connection(vorn_server_socket* listening, vorn_server_socket_writeable* fresh);

  static vorn_server_socket* first_listening_socket();
  static vorn_server_socket* next_listening_socket(vorn_server_socket* socket);
  static vorn_server_socket_writeable* first_writeable_socket();
  static vorn_server_socket_writeable* next_writeable_socket(vorn_server_socket* socket);
  vorn_server_socket* as_listening_socket();
  vorn_server_socket_writeable* as_writeable_socket();
  const vorn_server_socket_writeable* as_writeable_socket_const() const;
  static vorn_server_socket_writeable* find_writeable_socket_by_fd(int descriptor);

  // For a forked child: closes every world descriptor and forgets the world
  // without deleting anything.
  static void close_world_socket_fds();

  // Heads of the world list and the destruct chain (for tests and
  // diagnostics).
  static vorn_server_socket* world_head();
  static vorn_server_socket* destruct_chain_head();

  // The accept limit on open sockets (400).
  static int socket_limit;
};

// Zero-timeout select that retries while interrupted; -1 on failure (logged),
// 0 for a count below 1, else the number of ready descriptors.
int socket_select(int count, fd_set* read_set, fd_set* write_set, fd_set* error_set, int microseconds);

// Socket debug lines are written while either switch is non-zero.
extern int vorn_socket_debug_switch[2];
int socket_debug_enabled();
void socket_debug_log(const vorn_server_socket* socket, const char* text);
void socket_debug_log_plain(const vorn_server_socket* socket, const char* text);
void socket_error_log(const vorn_server_socket* socket, const char* text);

// 1 when the descriptor fits the select sets; otherwise logs that the
// descriptor is refused (with `context` naming the caller) and returns 0.
int descriptor_fits_select_sets(int descriptor, const char* context);
