// Connecting and accepting: the non-blocking TCP connect with its deadline,
// the TLS handshake on both sides and the server verification of outgoing
// TLS connections.
#include "vorn_log.h"
#include "vorn_net_log.h"
#include "vorn_server_clock.h"
#include "vorn_server_socket_writeable.h"
#include "vorn_ssl_call.h"
#include "vorn_ssl_context.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <openssl/err.h>
#include <openssl/x509v3.h>

namespace {

void connect_log(const char* text, int category = VORN_LOG_ERROR)
{
  log_string(text, category, VORN_FAC_SERVER_SOCKET);
}

const char certificate_failure_prefix[] = "ssl certificate verification failed: ";

} // namespace

// Gives the verification text of a failure reason built by ssl_try_connect, or null for any other
// reason: for "ssl certificate verification failed: X" it returns a pointer to "X" inside the same
// string.
const char* vorn_certificate_failure_detail(const char* reason)
{
  const size_t length = sizeof certificate_failure_prefix - 1;
  if (!reason || std::strncmp(reason, certificate_failure_prefix, length) != 0)
    return nullptr;
  return reason + length;
}

int vorn_server_socket_writeable::start_connection(const char* dotted_address, int peer_port)
{
  // Reset first so every early return below leaves the socket marked not connected.
  state = VORN_STATE_NOT_CONNECTED;
  if (peer_port < 1) {
    connect_log("Invalid port number passed in to start_connection()");
    return -1;
  }
  if (tls_wanted && !tls) {
    // The player's login and game text must not go out unprotected and to
    // an unverified server because an SSL object could not be made.
    connect_log("Error in vorn_server_socket_writeable::start_connection(), no ssl context for a TLS "
                "connection, refusing to connect without it.");
    return -1;
  }
  // A socket started again must not leak its earlier descriptor.
  descriptor.close();
  if (!descriptor.create(AF_INET, SOCK_STREAM, 0)) {
    connect_log("Error allocating socket in start_connection()", VORN_LOG_CRITICAL);
    connect_log("This is a critical error, please notify coder!", VORN_LOG_CRITICAL);
    return -1;
  }
  // A descriptor too large for the select sets could not be watched, so it is closed instead of
  // kept.
  if (!descriptor_fits_select_sets(descriptor.descriptor, "vorn_server_socket_writeable::start_connection()")) {
    descriptor.close();
    return -1;
  }
  set_ip_text(dotted_address);
  if (!descriptor.set_nonblocking())
    connect_log("Warning, unable to set non-blocking flag on new connecting socket.");
  peer_address.sin_family = AF_INET;
  // A null address is passed on as an empty string so inet_addr is never given null.
  peer_address.sin_addr.s_addr = inet_addr(dotted_address ? dotted_address : "");
  peer_address.sin_port = htons(static_cast<uint16_t>(peer_port));
  port = peer_port;
  state = VORN_STATE_CONNECTING;
  // The deadline covers the TLS handshake as well as the TCP connect.
  connect_deadline = vorn_server_clock_seconds + VORN_CONNECT_TIMEOUT_SECONDS;

  int result = descriptor.connect(reinterpret_cast<const sockaddr*>(&peer_address), sizeof peer_address);
  // An immediate connect goes straight on to the TLS handshake or to completion; otherwise the
  // connect is left in progress for check_connection.
  if (result == 0 || result == VORN_NET_ALREADY_CONNECTED) {
    if (tls)
      start_ssl_connect();
    else
      connection_completed();
    socket_debug_log(this, "vorn_server_socket_writeable::start_connection() - success");
    return 1;
  }
  // Still in progress: the socket stays in the connecting state and check_connection polls it
  // until the deadline.
  if (result == VORN_NET_ALREADY || is_pending_code(result)) {
    socket_debug_log(this, "vorn_server_socket_writeable::start_connection() - in progress");
    return 1;
  }
  if (socket_debug_enabled()) {
    char text[200];
    snprintf(text, sizeof text, "vorn_server_socket_writeable::start_connection() - %s", network_error_text(result));
    socket_debug_log(this, text);
  }
  // Left in "attempting connection" with no deadline: the next input pass
  // reports the failure through start_connection_failed.
  connect_deadline = 0;
  return 0;
}

int vorn_server_socket_writeable::check_connect_deadline()
{
  // Only outgoing connects and their handshakes are timed here; accepted handshakes use
  // check_accept_deadline.
  if (state != VORN_STATE_CONNECTING && state != VORN_STATE_SSL_CONNECTING)
    return 0;
  // The socket times out on the first check with the clock at or past the deadline, not only after
  // it.
  if (vorn_server_clock_seconds < connect_deadline)
    return 0;
  if (state == VORN_STATE_SSL_CONNECTING)
    socket_debug_log(this, "vorn_server_socket_writeable::check_connection() - ssl handshake timed out");
  else
    socket_debug_log(this, "vorn_server_socket_writeable::check_connection() - timed out");
  start_connection_failed("connection start timed out");
  return 1;
}

void vorn_server_socket_writeable::check_connection()
{
  // A timed-out socket has already been failed, so nothing else runs on it.
  if (check_connect_deadline())
    return;
  if (state != VORN_STATE_CONNECTING)
    return;

  // A finished non-blocking connect leaves its outcome in SO_ERROR; a refusal
  // must not be taken for a connection.
  int pending_error = 0;
  socklen_t length = sizeof pending_error;
  // If getsockopt itself fails, the outcome is left to the repeated connect below.
  if (getsockopt(descriptor.descriptor, SOL_SOCKET, SO_ERROR, &pending_error, &length) == 0 && pending_error != 0) {
    socket_debug_log(this, "vorn_server_socket_writeable::check_connection() - failed");
    start_connection_failed(network_error_text(network_error_code_from_errno(pending_error)));
    return;
  }

  // Calling connect again on the same address reports the state: done or already connected, still
  // pending, or a real error.
  int result = descriptor.connect(reinterpret_cast<const sockaddr*>(&peer_address), sizeof peer_address);
  if (result == 0 || result == VORN_NET_ALREADY_CONNECTED) {
    if (tls)
      start_ssl_connect();
    else
      connection_completed();
    return;
  }
  if (result == VORN_NET_ALREADY || is_pending_code(result))
    return;
  socket_debug_log(this, "vorn_server_socket_writeable::check_connection() - failed");
  start_connection_failed(network_error_text(result));
}

void vorn_server_socket_writeable::start_ssl_connect()
{
  state = VORN_STATE_SSL_CONNECTING;
  if (!tls) {
    connect_log("Error in vorn_server_socket_writeable::start_ssl_connect(), no ssl context?");
    start_connection_failed("no ssl context?");
    return;
  }
  // Cleared first so a handle reused for another connection starts fresh; the cipher list is then
  // applied from the current setting.
  SSL_clear(tls);
  if (SSL_set_cipher_list(tls, vorn_ssl_current_cipher_list()) != 1) {
    connect_log("Error in start_ssl_connect, unable to set cipher list?");
    start_connection_failed("ssl cipher list failure");
    return;
  }
  if (SSL_set_fd(tls, descriptor.descriptor) != 1) {
    connect_log("Error in vorn_server_socket_writeable::start_ssl_connect(), set_fd failed?");
    SSL_free(tls);
    tls = nullptr;
    start_connection_failed("ssl set fd failed");
    return;
  }
  // Verify the server: its chain against the trust store, and its name (the
  // host name given, else the address connected to). The host name also
  // goes out as SNI.
  SSL_set_verify(tls, SSL_VERIFY_PEER, nullptr);
  // named ends as 1 only when every name setter succeeded; an expected name that cannot be set
  // fails the start, since chain verification alone would accept any trusted certificate.
  int named = 1;
  if (peer_host_name[0]) {
    named = SSL_set1_host(tls, peer_host_name) == 1 && SSL_set_tlsext_host_name(tls, peer_host_name) == 1;
  } else {
    named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), ip_text) == 1;
  }
  if (!named) {
    log_ssl_error(0, "Error in vorn_server_socket_writeable::start_ssl_connect(), unable to set the expected peer name.",
                  VORN_LOG_ERROR);
    start_connection_failed("ssl peer name setup failed");
    return;
  }
  // The handshake itself runs later in ssl_try_connect; this only puts the handle into client
  // mode.
  SSL_set_connect_state(tls);
}

void vorn_server_socket_writeable::ssl_try_connect()
{
  vorn_ssl_prepare_call();
  int result = SSL_connect(tls);
  if (result > 0) {
    connection_completed();
    return;
  }
  int error = vorn_ssl_get_error(tls, result);
  // Only a negative result with WANT_READ or WANT_WRITE means the handshake is waiting on the
  // socket; the caller tries again on a later pass.
  if (result < 0 && (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE))
    return;
  if (error == SSL_ERROR_ZERO_RETURN) {
    start_connection_failed("controlled close on connect");
    return;
  }
  // Checked before the generic close path so a rejected server certificate gets its own reason,
  // which vorn_certificate_failure_detail can later read back.
  long verify_result = SSL_get_verify_result(tls);
  if (verify_result != X509_V_OK) {
    snprintf(failure_reason, sizeof failure_reason, "%s%s", certificate_failure_prefix,
             X509_verify_cert_error_string(verify_result));
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_SSL,
                  "Error in vorn_server_socket_writeable::ssl_try_connect(), server '%s' [%s:%d] refused: %s.",
                  peer_host_name[0] ? peer_host_name : ip_text, ip_text, port, failure_reason);
    // The error queue is emptied so entries from this failure are not read as the cause of a later
    // TLS call.
    ERR_clear_error();
    start_connection_failed(failure_reason);
    return;
  }
  log_ssl_error(error, "Unexpected ssl close in vorn_server_socket_writeable::ssl_try_connect(), bailing.",
                VORN_LOG_VERBOSE);
  start_connection_failed("unexpected ssl close");
}

void vorn_server_socket_writeable::connection_completed()
{
  // The earlier state tells the two sides apart: from CONNECTING or SSL_CONNECTING this was an
  // outgoing connection, from anything else an accepted one.
  int previous = state;
  state = VORN_STATE_CONNECTED;
  if (previous == VORN_STATE_CONNECTING || previous == VORN_STATE_SSL_CONNECTING)
    start_connection_success();
  else
    report_connection_accepted();
}

void vorn_server_socket_writeable::accept_fd_completed()
{
  // A socket that should carry TLS but has no SSL object is dropped rather than served in plain
  // text.
  if (!tls && tls_wanted) {
    connect_log("Error in vorn_server_socket_writeable::accept_fd_completed(), no ssl context for a TLS "
                "connection, refusing to serve it without it.");
    transport_failed("no ssl context?");
    return;
  }
  if (!tls) {
    connection_completed();
    return;
  }
  SSL_clear(tls);
  if (SSL_set_cipher_list(tls, vorn_ssl_current_cipher_list()) != 1) {
    connect_log("Error in accept_fd_completed, unable to set cipher list?");
    transport_failed(nullptr);
    return;
  }
  if (SSL_set_fd(tls, descriptor.descriptor) != 1) {
    connect_log("Error in vorn_server_socket_writeable::accept_fd_completed(), no ssl context?");
    SSL_free(tls);
    tls = nullptr;
    transport_failed(nullptr);
    return;
  }
  // Server mode; ssl_try_accept drives the handshake on later passes.
  SSL_set_accept_state(tls);
  state = VORN_STATE_SSL_ACCEPTING;
  // A peer that connects and then says nothing must not hold the socket (and
  // a place under the socket limit) for ever: the handshake gets the same
  // deadline as an outgoing connection.
  connect_deadline = vorn_server_clock_seconds + VORN_CONNECT_TIMEOUT_SECONDS;
}

int vorn_server_socket_writeable::check_accept_deadline()
{
  // Only sockets still in the TLS accept handshake are timed; a completed or plain accepted socket
  // always gets 0 here.
  if (state != VORN_STATE_SSL_ACCEPTING || vorn_server_clock_seconds < connect_deadline)
    return 0;
  socket_debug_log(this, "vorn_server_socket_writeable::check_accept_deadline() - ssl accept timed out");
  transport_failed("ssl accept, timed out");
  return 1;
}

void vorn_server_socket_writeable::ssl_try_accept()
{
  vorn_ssl_prepare_call();
  int result = SSL_accept(tls);
  if (result > 0) {
    connection_completed();
    return;
  }
  // errno is saved at once, before the next call can change it, so a syscall failure can be
  // reported with its own cause.
  int system_error = errno;
  int error = vorn_ssl_get_error(tls, result);
  // ZERO_RETURN means the peer closed cleanly; NONE with a non-positive result is also treated as
  // a close.
  if (error == SSL_ERROR_ZERO_RETURN || error == SSL_ERROR_NONE) {
    transport_failed(nullptr);
    return;
  }
  if (error == SSL_ERROR_SYSCALL) {
    // SYSCALL with errno 0 is a peer that hung up without sending, reported as "no data read".
    snprintf(failure_reason, sizeof failure_reason, "ssl accept, %s",
             system_error == 0 ? "no data read" : network_error_text(network_error_code_from_errno(system_error)));
    transport_failed(failure_reason);
    return;
  }
  // Any other zero result is a closed connection with an unexpected TLS error, logged only at
  // verbose level.
  if (result == 0) {
    log_ssl_error(error, "Unexpected ssl close in vorn_server_socket_writeable::ssl_try_accept(), bailing.",
                  VORN_LOG_VERBOSE);
    transport_failed(nullptr);
    return;
  }
  if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
    return;
  // The reason is read only from the TLS library's own entries; anything else counts as reason 0
  // and falls to the generic message.
  unsigned long queued = ERR_peek_error();
  int reason = ERR_GET_LIB(queued) == ERR_LIB_SSL ? ERR_GET_REASON(queued) : 0;
  if (error == SSL_ERROR_SSL && reason == SSL_R_HTTP_REQUEST) {
    // A plain HTTP request on the TLS port: not worth a line.
  } else if (error == SSL_ERROR_SSL && reason == SSL_R_WRONG_VERSION_NUMBER) {
    log_string("Error in vorn_server_socket_writeable::ssl_try_accept(), got suspected protocol version failure.",
               VORN_LOG_VERBOSE, VORN_FAC_SERVER_SOCKET);
  } else {
    log_ssl_error(error,
                  "Unknown ssl error in vorn_server_socket_writeable::ssl_try_accept(), bailing.  Failure string "
                  "was:",
                  VORN_LOG_VERBOSE);
  }
  // Whichever of the three cases was logged, the accept fails with no reason text.
  transport_failed(nullptr);
}
