/*
 * Runs the direct TLS link. Reads fill input_buffer, and process_input hands the connection as
 * much as the owner's intake budget allows, keeping the rest at the front for the next pass.
 * Writes go into the filter chain, which starts as just the accumulator, and get_outgoing_frame
 * drains the accumulator's queue into pooled frames. A counter shared by the whole process sends
 * the keep-alive bytes once it reaches SSL_SOCKET_KEEPALIVE_SECONDS. Both close paths clear owner
 * before disconnecting the connection, so that later input passes skip it.
 */
#include "ssl_socket.h"

#include "client_connection.h"
#include "vorn_log.h"
#include "vorn_server_socket_filter.h"
#include "vorn_socket_buffer.h"

#include <cstring>

int ssl_socket_keepalive_count = 0;

ssl_socket::ssl_socket(client_connection* link_owner)
    : vorn_server_socket_writeable(0, 1), filter_chain(nullptr), accumulator(new_filter_accumulator()),
      owner(link_owner), input_count(0)
{
  // At first the accumulator is the whole chain, so every write lands in its queue.
  filter_chain = accumulator;
}

ssl_socket::~ssl_socket()
{
  // Each filter goes back to its pool through its deleting destructor.
  while (filter_chain) {
    vorn_server_socket_filter* filter = filter_chain;
    filter_chain = filter->next_filter;
    delete filter;
  }
  accumulator = nullptr;
}

const char* ssl_socket::get_socket_name() const { return ip_text; }

const char* ssl_socket::get_socket_type() const { return "ssl"; }

void ssl_socket::read_connected_data()
{
  // A full buffer reads nothing; unread bytes then stay on the socket until a pass frees space.
  if (input_count >= SSL_SOCKET_INPUT_SIZE)
    return;
  const int result = read_available(input_buffer + input_count, SSL_SOCKET_INPUT_SIZE - input_count);
  if (result > 0)
    input_count += result;
}

void ssl_socket::process_input()
{
  if (state != VORN_STATE_CONNECTED || input_count <= 0 || !owner)
    return;
  owner->begin_intake_pass();
  // For example, with 65 536 bytes waiting and 30 000 taken, the remaining 35 536 bytes move to
  // the front.
  const int taken = owner->hand_on_received_text(input_buffer, input_count);
  // The rest waits at the front of the buffer; the read takes only what
  // fits behind it.
  if (taken > 0 && taken < input_count)
    std::memmove(input_buffer, input_buffer + taken, static_cast<size_t>(input_count - taken));
  input_count -= taken;
}

int ssl_socket::has_input_waiting() { return input_count > 0 ? 1 : 0; }

vorn_socket_buffer* ssl_socket::get_outgoing_frame()
{
  if (!filter_chain)
    return nullptr;
  filter_chain->flush();
  vorn_socket_buffer* frame = vorn_socket_buffer_get();
  // If the queue is empty, the frame goes back to the pool and null is returned, so no empty frame
  // is sent.
  if (frame->fill_from_queue(&accumulator->queue) <= 0) {
    vorn_socket_buffer_put(frame);
    return nullptr;
  }
  return frame;
}

const char* ssl_socket::get_write_error()
{
  if (!filter_chain || !filter_chain->get_error())
    return nullptr;
  log_string("Error in ssl_socket, disconnecting due to write overflow.", VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
  return "write overflow";
}

void ssl_socket::second_tick()
{
  // Every socket's tick advances this same counter, which is never reset between links.
  if (++ssl_socket_keepalive_count < SSL_SOCKET_KEEPALIVE_SECONDS)
    return;
  ssl_socket_keepalive_count = 0;
  static const char keepalive[3] = {'\xff', '\xfd', 63};
  write_data(keepalive, 3);
}

void ssl_socket::write_string(const char* text)
{
  if (filter_chain)
    filter_chain->put_string(text ? text : "(null)");
}

void ssl_socket::write_data(const char* bytes, int length)
{
  if (filter_chain && bytes && length > 0)
    filter_chain->put_block(bytes, length);
}

void ssl_socket::write_char(int byte)
{
  if (filter_chain)
    filter_chain->put_byte(byte);
}

void ssl_socket::start_connection_success() { socket_update_connection_status(owner, 4); }

void ssl_socket::start_connection_failed(const char* reason)
{
  socket_update_connection_status(owner, 1, reason);
  transport_failed(nullptr);
}

void ssl_socket::do_delayed_close(const char* reason)
{
  socket_debug_log(this, "ssl_socket::do_delayed_close() - do_delayed_close on writeable socket");
  vorn_server_socket_writeable::do_delayed_close(reason);
  client_connection* connection = owner;
  // owner is cleared first, so process_input, which checks it, stops handing text to a connection
  // that is being disconnected.
  owner = nullptr;
  socket_disconnect(connection, nullptr);
}

void ssl_socket::do_transport_failed_close(const char* reason)
{
  socket_debug_log(this, "ssl_socket::do_transport_failed_close() - do_failed_transport_close on writeable socket");
  vorn_server_socket_writeable::do_transport_failed_close(reason);
  client_connection* connection = owner;
  owner = nullptr;
  socket_disconnect(connection, nullptr);
}
