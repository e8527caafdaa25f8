// The packet manager fed arbitrary packets: on a channel without a login,
// during a login (server and client role) and after a completed login, where
// transactions and application packets are handled. Input: one mode byte,
// then records of a 2-byte length and that many bytes, each one packet (type
// included).

#include "vorn_log.h"
#include "vorn_socket_packet_buffer.h"
#include "vorn_socket_packet_framer.h"
#include "vorn_socket_packet_manager.h"
#include "vorn_socket_packet_transaction.h"

#include <cstddef>
#include <cstdint>

namespace {

// Return value of take_transaction, set from the top bit of the first byte on each input so that
// both answers to a transaction are explored.
int answer = 1;

// Reads line after line into a 64-byte buffer until get_line reports none left, so the packet's
// line reader runs over the whole payload.
void ignore_packet(void*, vorn_socket_packet_buffer* packet)
{
  char line[64];
  while (packet->get_line(line, sizeof line)) {
  }
}

// Reads one line, writes a reply and hands back the per-input answer.
int take_transaction(void*, vorn_socket_packet_transaction* transaction)
{
  char line[64];
  transaction->get_line(line, sizeof line);
  transaction->write("ok");
  return answer;
}

void ignore_text(void*, const char*) {}

// A callback here is a plain function pointer with no capture, so answer_username reaches the
// manager through this global; it is set before any packet is processed.
vorn_socket_packet_manager* manager_for_answer = nullptr;
void answer_username(void*, const char* user)
{
  // Every username gets the same fixed stored hash, so a server-role login can go on past the
  // username step.
  manager_for_answer->send_nonce_response_hpass(user, "00:20:salt:0123456789abcdef0123456789abcdef");
}

// Moves everything one manager's framer has queued into the other's unframer, then lets the
// receiver process it.
void move_output(vorn_socket_packet_manager* from, vorn_socket_packet_manager* to)
{
  unsigned char chunk[4096];
  int got;
  while ((got = from->framer.read_output(chunk, sizeof chunk)) > 0)
    to->unframer.input_queue.add_block(chunk, got);
  to->process_incoming();
}

// Logs `manager` in as a client against a throwaway server manager.
void complete_login(vorn_socket_packet_manager* manager)
{
  vorn_socket_packet_manager* server = new vorn_socket_packet_manager;
  server->incoming_username_callback = [](void* context, const char* user) {
    static_cast<vorn_socket_packet_manager*>(context)->send_nonce_response_password(user, "grevorn");
  };
  server->callback_context = server;
  server->server_auth_success_callback = ignore_text;
  server->server_auth_failure_callback = ignore_text;
  server->start_server_auth();
  manager->start_client_auth("_Tavlin", "grevorn", 0);
  // Client, server, client: the login needs this round trip in this order; if it has not succeeded
  // after it, the run traps rather than fuzzing a manager that is not logged in.
  move_output(manager, server);
  move_output(server, manager);
  move_output(manager, server);
  if (manager->login_state != VORN_LOGIN_SUCCEEDED)
    __builtin_trap();
  delete server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static bool quiet = (disable_log_hook(), true);
  (void)quiet;
  if (size < 1)
    return 0;
  // For example, a first byte of 0xC6 gives 198 % 4 = 2 (client login), answer 1 (0x80 set) and a
  // third argument of 1 (0x40 set).
  int mode = data[0] % 4;
  answer = data[0] & 0x80 ? 1 : 0;

  vorn_socket_packet_manager* manager = new vorn_socket_packet_manager;
  manager_for_answer = manager;
  manager->packet_callback = ignore_packet;
  manager->transaction_callback = take_transaction;
  manager->client_auth_failure_callback = ignore_text;
  manager->client_auth_success_callback = ignore_text;
  manager->server_auth_failure_callback = ignore_text;
  manager->server_auth_success_callback = ignore_text;
  manager->incoming_username_callback = answer_username;
  if (mode == 1)
    manager->start_server_auth();
  else if (mode == 2)
    manager->start_client_auth("_Tavlin", "grevorn", data[0] & 0x40 ? 1 : 0);
  else if (mode == 3)
    complete_login(manager);

  vorn_socket_packet_framer* framer = new vorn_socket_packet_framer;
  size_t at = 1;
  while (at + 2 <= size) {
    // Little-endian length, clipped to what remains: bytes 0x05 0x01 give 261.
    size_t n = data[at] | (data[at + 1] << 8);
    at += 2;
    if (n > size - at)
      n = size - at;
    framer->add_frame(data + at, static_cast<int>(n));
    at += n;
  }
  unsigned char chunk[4096];
  int got;
  // All framed bytes are queued before a single process_incoming call.
  while ((got = framer->read_output(chunk, sizeof chunk)) > 0)
    manager->unframer.input_queue.add_block(chunk, got);
  manager->process_incoming();
  // Sixteen ticks let time-driven handling run after the packets.
  for (int tick = 0; tick < 16; ++tick)
    manager->second_tick();
  // The manager's replies are read and dropped.
  while ((got = manager->framer.read_output(chunk, sizeof chunk)) > 0) {
  }
  delete framer;
  delete manager;
  return 0;
}
