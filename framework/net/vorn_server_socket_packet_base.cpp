/*
 * Joins a packet manager to a writeable socket. It hands the manager plain function callbacks that
 * use this object as their context, and each callback forwards to a virtual method. Input flows
 * from read_connected_data into the unframer's input queue, and a read happens only once earlier
 * input has been consumed. process_input then lets held input resume before the manager parses.
 * Output frames come from the manager through get_outgoing_frame. The default auth and username
 * handlers log the missing handler and close the socket with a delay, so a subclass is expected to
 * override the ones its protocol uses.
 */
#include "vorn_server_socket_packet_base.h"

#include "vorn_log.h"

namespace {

// The context is always the object stored in callback_context by the constructor.
vorn_server_socket_packet_base* owner(void* context) { return static_cast<vorn_server_socket_packet_base*>(context); }

void forward_packet(void* context, vorn_socket_packet_buffer* packet)
{
  owner(context)->process_received_packet_external(packet);
}
int forward_transaction(void* context, vorn_socket_packet_transaction* transaction)
{
  return owner(context)->process_received_transaction_external(transaction);
}
void forward_client_failure(void* context, const char* reason) { owner(context)->report_client_auth_failure(reason); }
void forward_client_success(void* context, const char* user) { owner(context)->report_client_auth_success(user); }
void forward_username(void* context, const char* user) { owner(context)->handle_incoming_username(user); }
void forward_server_failure(void* context, const char* reason) { owner(context)->report_server_auth_failure(reason); }
void forward_server_success(void* context, const char* user) { owner(context)->report_server_auth_success(user); }
int forward_input_held(void* context) { return owner(context)->holds_received_input(); }

void missing_handler(const char* text) { log_string(text, VORN_LOG_BAD_CALL, VORN_FAC_SERVER_SOCKET); }

}  // namespace

vorn_server_socket_packet_base::vorn_server_socket_packet_base(int port) : vorn_server_socket_writeable(port, 1)
{
  // Every callback carries this same context, so the manager's callbacks are valid only while this
  // object lives.
  manager.callback_context = this;
  manager.packet_callback = forward_packet;
  manager.transaction_callback = forward_transaction;
  manager.client_auth_failure_callback = forward_client_failure;
  manager.client_auth_success_callback = forward_client_success;
  manager.incoming_username_callback = forward_username;
  manager.server_auth_failure_callback = forward_server_failure;
  manager.server_auth_success_callback = forward_server_success;
  manager.input_held_callback = forward_input_held;
}

vorn_server_socket_packet_base::~vorn_server_socket_packet_base() {}

// Held input is resumed first so that it is handed on before newly parsed input.
void vorn_server_socket_packet_base::process_input()
{
  resume_held_input();
  manager.process_incoming();
}

int vorn_server_socket_packet_base::has_input_waiting() { return manager.has_input_waiting(); }

// By default no input is held, and resume_held_input below does nothing.
int vorn_server_socket_packet_base::holds_received_input() { return 0; }

void vorn_server_socket_packet_base::resume_held_input() {}

// A socket that has a close time set gets no further protocol ticks, and neither does its hook.
void vorn_server_socket_packet_base::second_tick()
{
  if (close_time != 0)
    return;
  manager.second_tick();
  second_tick_hook();
}

// Each failure is reported once: the flag is cleared here, so the next call returns null until the
// framer fails again.
const char* vorn_server_socket_packet_base::get_write_error()
{
  if (!manager.framer.error_flag)
    return nullptr;
  manager.framer.error_flag = 0;
  return "unable to store packet, out of space";
}

vorn_socket_buffer* vorn_server_socket_packet_base::get_outgoing_frame() { return manager.get_outgoing_frame(); }

void vorn_server_socket_packet_base::read_connected_data()
{
  // Back-pressure: what was read is consumed before more is read, so the
  // input queue never holds more than one read beyond a frame in progress,
  // however much its frames inflate to.
  if (has_input_waiting())
    return;
  // The read is bounded by what read_into_queue allows for this queue.
  read_into_queue(manager.unframer.input_queue);
}

void vorn_server_socket_packet_base::second_tick_hook() {}

// This and the next four defaults log a bad call and close the socket with a delay instead of
// leaving the protocol stalled.
void vorn_server_socket_packet_base::report_client_auth_failure(const char*)
{
  missing_handler("Error in vorn_server_socket_packet_base::report_client_auth_failure(), handler not set up.");
  close_delayed("no client auth failure handler");
}

void vorn_server_socket_packet_base::report_client_auth_success(const char*)
{
  missing_handler("Error in vorn_client_socket_packet_base::report_client_auth_success(), handler not set up.");
  close_delayed("no client auth success handler");
}

void vorn_server_socket_packet_base::handle_incoming_username(const char*)
{
  missing_handler("Error in vorn_server_socket_packet_base::handle_incoming_username(), handler not set up.");
  close_delayed("no username handler");
}

void vorn_server_socket_packet_base::report_server_auth_failure(const char*)
{
  missing_handler("Error in vorn_server_socket_packet_base::report_server_auth_failure(), handler not set up.");
  close_delayed("no server auth failure handler");
}

void vorn_server_socket_packet_base::report_server_auth_success(const char*)
{
  missing_handler("Error in vorn_server_socket_packet_base::report_server_auth_success(), handler not set up.");
  close_delayed("no server auth success handler");
}

// The auth and transaction helpers below pass their arguments straight to the manager.
void vorn_server_socket_packet_base::start_client_auth(const char* user, const char* password, int mode)
{
  manager.start_client_auth(user, password, mode);
}

void vorn_server_socket_packet_base::start_server_auth() { manager.start_server_auth(); }

void vorn_server_socket_packet_base::send_nonce_response(const char* user, const char* password)
{
  manager.send_nonce_response_password(user, password);
}

void vorn_server_socket_packet_base::send_nonce_response_hpass(const char* user, const char* full_hash)
{
  manager.send_nonce_response_hpass(user, full_hash);
}

void vorn_server_socket_packet_base::finish_transaction_reply(vorn_socket_packet_transaction* transaction,
                                                              int accept)
{
  manager.finish_transaction_reply(transaction, accept);
}
