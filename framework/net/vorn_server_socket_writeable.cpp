// Construction, state names, TLS capability, the close paths and the
// default handlers of the connection socket. Connecting and accepting are in
// vorn_socket_connect.cpp, reading and writing in vorn_socket_transfer.cpp.
#include "vorn_server_socket_writeable.h"

#include "vorn_log.h"
#include "vorn_net_log.h"
#include "vorn_server_clock.h"
#include "vorn_ssl_context.h"

#include <cstdio>
#include <openssl/err.h>

// Values outside the enum, including the gaps between its numbers, map to the bogus text.
const char* vorn_connection_state_name(int state)
{
  switch (state) {
  case VORN_STATE_NOT_CONNECTED:
    return "(not connected)";
  case VORN_STATE_CONNECTING:
    return "(attempting connection)";
  case VORN_STATE_SSL_CONNECTING:
    return "(ssl connecting)";
  case VORN_STATE_SSL_ACCEPTING:
    return "(ssl accepting)";
  case VORN_STATE_CONNECTED:
    return "(connected)";
  default:
    return "(unknown or bogus state)";
  }
}

// TLS must be chosen here or before start_connection, because make_ssl_capable refuses once the
// state has left NOT_CONNECTED.
vorn_server_socket_writeable::vorn_server_socket_writeable(int listen_or_peer_port, int with_tls)
    : vorn_server_socket(VORN_SOCKET_FLAG_WRITEABLE), state(VORN_STATE_NOT_CONNECTED), close_guard(0),
      requeued_frame(nullptr), tls_wanted(0)
{
  port = listen_or_peer_port;
  peer_host_name[0] = 0;
  failure_reason[0] = 0;
  if (with_tls)
    make_ssl_capable();
}

vorn_server_socket_writeable::~vorn_server_socket_writeable()
{
  // The partly written frame is owned by the socket and is returned with vorn_socket_buffer_put.
  if (requeued_frame) {
    vorn_socket_buffer_put(requeued_frame);
    requeued_frame = nullptr;
  }
}

const char* vorn_server_socket_writeable::get_state_name() const { return vorn_connection_state_name(state); }

void vorn_server_socket_writeable::make_ssl_capable()
{
  if (state != VORN_STATE_NOT_CONNECTED) {
    log_string("Error in vorn_server_socket_writeable::make_ssl_capable(), socket is already connected.",
               VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
    return;
  }
  if (tls) {
    log_string("Error in vorn_server_socket_writeable::make_ssl_capable(), socket already SSL enabled.",
               VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
    return;
  }
  // tls_wanted is set before the allocation, so a failed SSL_new still leaves the socket wanting
  // TLS and it does not fall back to a connection in the clear.
  tls_wanted = 1;
  SSL_CTX* context = vorn_ssl_context();
  tls = context ? SSL_new(context) : nullptr;
  if (!tls)
    log_ssl_error(0, "Unable to allocate SSL struct in vorn_server_socket_writeable::make_ssl_capable()!",
                  VORN_LOG_ERROR);
}

void vorn_server_socket_writeable::remove_ssl_capable()
{
  if (state != VORN_STATE_NOT_CONNECTED) {
    log_string("Error in vorn_server_socket_writeable::remove_ssl_capable(), socket is already connected.",
               VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
    return;
  }
  tls_wanted = 0;
  if (tls) {
    SSL_free(tls);
    tls = nullptr;
  }
}

void vorn_server_socket_writeable::set_peer_host_name(const char* host_name)
{
  // A null name clears the field, and the IP address is then checked instead. Longer names are
  // truncated to the buffer and stay terminated.
  snprintf(peer_host_name, sizeof peer_host_name, "%s", host_name ? host_name : "");
}

int vorn_server_socket_writeable::delayed_close_pending() const
{
  // A transport failure sets close_time to now, so it does not count as pending.
  return close_time != 0 && vorn_server_clock_seconds < close_time;
}

void vorn_server_socket_writeable::close_delayed(const char* reason)
{
  socket_debug_log(this, "vorn_server_socket_writeable::close_delayed()");
  // One guard serves both close paths. A close_delayed or transport_failed raised from inside an
  // override's close work is logged and dropped.
  if (close_guard) {
    socket_debug_log(this, "vorn_server_socket_writeable::close_delayed() - ignoring recursive close notification");
    return;
  }
  close_guard = 1;
  do_delayed_close(reason);
  close_guard = 0;
}

void vorn_server_socket_writeable::transport_failed(const char* reason)
{
  if (socket_debug_enabled()) {
    char text[VORN_FAILURE_REASON_SIZE + 100];
    snprintf(text, sizeof text, "vorn_server_socket_writeable::transport_failed() - reason '%s'.",
             reason ? reason : "(null)");
    socket_debug_log(this, text);
  }
  if (close_guard) {
    socket_debug_log(this,
                     "vorn_server_socket_writeable::transport_failed() - ignoring recursive close notification");
    return;
  }
  close_guard = 1;
  do_transport_failed_close(reason);
  close_guard = 0;
}

void vorn_server_socket_writeable::do_delayed_close(const char* reason)
{
  (void)reason;
  socket_debug_log(this, "vorn_server_socket_writeable::do_delayed_close()");
  // The earlier deadline is kept, so a repeated close can pull it forward but never push it back.
  // Example: a close at 100 sets 110; another at 105 computes 115 and keeps 110.
  int64_t latest = vorn_server_clock_seconds + VORN_DELAYED_CLOSE_SECONDS;
  if (close_time == 0 || close_time > latest)
    close_time = latest;
  state = VORN_STATE_NOT_CONNECTED;
}

void vorn_server_socket_writeable::do_transport_failed_close(const char* reason)
{
  (void)reason;
  socket_debug_log(this, "vorn_server_socket_writeable::do_transport_failed_close()");
  state = VORN_STATE_NOT_CONNECTED;
  // A deadline of now makes the socket end in the next read pass, with no time left to write
  // queued output.
  close_time = vorn_server_clock_seconds;
}

void vorn_server_socket_writeable::start_connection_success()
{
  // The defaults only log, so sockets that connect out must override both handlers.
  log_string("Error in vorn_server_socket_writeable::start_connection_success(), no handler defined.",
             VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
}

void vorn_server_socket_writeable::start_connection_failed(const char* reason)
{
  (void)reason;
  log_string("Error in vorn_server_socket_writeable::start_connection_failed(), no handler defined.",
             VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
}

void vorn_server_socket_writeable::report_connection_accepted()
{
  socket_debug_log(this, "vorn_server_socket_writeable::report_connection_accepted()");
}

void vorn_server_socket_writeable::log_ssl_error(int code, const char* text, int category)
{
  if (text)
    log_string(text, category, VORN_FAC_SSL);
  char error_text[256];
  // ERR_get_error removes the oldest queued OpenSSL error; its text is logged along with the
  // address, the port and the caller's code.
  ERR_error_string_n(ERR_get_error(), error_text, sizeof error_text);
  vorn_net_logf(category, VORN_FAC_SSL, "%s - from ip '%s', accept port %d, err code %d.", error_text, ip_text, port,
                code);
}

void vorn_server_socket_writeable::read_fd()
{
  // A readable event drives whichever step the state is in: plain reading, the TCP connect check,
  // or the TLS connect or accept handshake.
  switch (state) {
  case VORN_STATE_CONNECTED:
    read_connected_data();
    break;
  case VORN_STATE_CONNECTING:
    check_connection();
    break;
  case VORN_STATE_SSL_CONNECTING:
    ssl_try_connect();
    break;
  case VORN_STATE_SSL_ACCEPTING:
    ssl_try_accept();
    break;
  default:
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET,
                  "Error in read_fd(), read on unconnected socket?  Socket state %d.", state);
    break;
  }
}
