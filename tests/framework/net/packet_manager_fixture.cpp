/*
 * Supplies the helpers declared in packet_manager_fixture.h. Static callbacks turn each manager
 * event into a string in the manager_events that wire_manager sets as callback context. move_bytes
 * and pump copy framed output from one manager into the other's input. Everything is synchronous:
 * bytes move only when move_bytes is called, and the receiver processes them within that same
 * call, so a test controls exactly what each side has seen.
 */
#include "packet_manager_fixture.h"

namespace {

// Every callback gets back the manager_events that wire_manager stored as callback_context.
manager_events& of(void* context) { return *static_cast<manager_events*>(context); }

void on_packet(void* context, vorn_socket_packet_buffer* packet)
{
  // Records "decimal type:payload", for example "4352:look\n" for type 0x1100.
  of(context).packets.push_back(std::to_string(packet->get_type()) + ":" + payload_of(packet));
}

// Drains the request byte by byte, records it, writes "reply to <request>" as the reply and
// returns transaction_answer; the tests show 1 acknowledges and 0 refuses. With defer set, the
// reply is marked deferred and the pointer kept, so a test can finish it later with
// finish_transaction_reply.
int on_transaction(void* context, vorn_socket_packet_transaction* transaction)
{
  manager_events& events = of(context);
  std::string request;
  while (!transaction->is_empty())
    request += static_cast<char>(transaction->get_byte());
  events.requests.push_back(request);
  transaction->write("reply to ");
  transaction->write(request.c_str());
  if (events.defer) {
    transaction->set_deferred_reply(1);
    events.deferred = transaction;
  }
  return events.transaction_answer;
}

void on_client_failure(void* context, const char* reason) { of(context).log.push_back(std::string("client fail: ") + reason); }
void on_client_success(void* context, const char* user) { of(context).log.push_back(std::string("client ok: ") + user); }
void on_server_failure(void* context, const char* reason) { of(context).log.push_back(std::string("server fail: ") + reason); }
void on_server_success(void* context, const char* user) { of(context).log.push_back(std::string("server ok: ") + user); }

// Runs on the server: it logs the user and answers at once, using the hashed answer when
// server_full_hash is non-empty and otherwise the plain server_password.
void on_username(void* context, const char* user)
{
  manager_events& events = of(context);
  events.log.push_back(std::string("user: ") + user);
  if (!events.server_full_hash.empty())
    events.manager->send_nonce_response_hpass(user, events.server_full_hash.c_str());
  else
    events.manager->send_nonce_response_password(user, events.server_password.c_str());
}

}  // namespace

void wire_manager(vorn_socket_packet_manager& manager, manager_events& events)
{
  // on_username calls back into the manager through events.manager, so it has to be set here as
  // well.
  events.manager = &manager;
  manager.callback_context = &events;
  manager.packet_callback = on_packet;
  manager.transaction_callback = on_transaction;
  manager.client_auth_failure_callback = on_client_failure;
  manager.client_auth_success_callback = on_client_success;
  manager.server_auth_failure_callback = on_server_failure;
  manager.server_auth_success_callback = on_server_success;
  manager.incoming_username_callback = on_username;
}

// Loops because the output can be larger than one 4096-byte chunk; it stops once read_output
// returns 0 or less, and process_incoming runs only when something arrived.
int move_bytes(vorn_socket_packet_manager& from, vorn_socket_packet_manager& to)
{
  unsigned char chunk[4096];
  int moved = 0;
  for (;;) {
    int n = from.framer.read_output(chunk, sizeof chunk);
    if (n <= 0)
      break;
    to.unframer.input_queue.add_block(chunk, n);
    moved += n;
  }
  if (moved)
    to.process_incoming();
  return moved;
}

void manager_pair::pump()
{
  // Each round moves the client's output to the server and the server's output to the client; it
  // ends at the first round that moves nothing, and 20 rounds cap a pair that keeps answering.
  for (int round = 0; round < 20; ++round) {
    int moved = move_bytes(*client, *server);
    moved += move_bytes(*server, *client);
    if (!moved)
      return;
  }
}

vorn_socket_packet_buffer* text_packet(int type, const std::string& payload)
{
  // The caller either frees the buffer, as the tests do after handle_incoming_packet, or passes it
  // to send_packet.
  vorn_socket_packet_buffer* packet = vorn_socket_packet_buffer_new(type);
  packet->add_data(payload.data(), static_cast<int>(payload.size()));
  return packet;
}

std::string payload_of(vorn_socket_packet_buffer* packet)
{
  return std::string(reinterpret_cast<const char*>(packet->payload()), packet->payload_length());
}
