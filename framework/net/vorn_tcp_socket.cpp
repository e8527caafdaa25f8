/*
 * Client TCP connection with optional TLS on top, driven either without blocking
 * (start_nonblocking_connect, then repeated poll_connect or get_state, then non-blocking reads and
 * writes) or with poll-based time limits (timed_connect, timed_read, timed_write). The state moves
 * from unconnected to connecting, then to the TLS handshake when TLS is enabled, then to
 * connected; close returns it to unconnected and frees the SSL object. TLS must be enabled and the
 * peer host name set while the socket is unconnected. The SSL object is made for each connection
 * from the shared context and verifies the peer against the host name or against the peer's IP
 * address. Results are positive for progress, 0 for would-block or timeout, and negative for
 * failure, with the reason in read_error_ or write_error_.
 */
#include "vorn_tcp_socket.h"

#include "vorn_log.h"
#include "vorn_ssl_call.h"
#include "vorn_ssl_context.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

void tcp_log(const char* text, int category) { log_string(text, category, VORN_FAC_NETWORK); }

// Milliseconds left of a limit that started at `start`; negative limits
// never run out.
class time_budget {
public:
  // The start time is taken at construction, so time spent before the first left() counts against
  // the limit.
  explicit time_budget(int ms) : ms_(ms), start_(std::chrono::steady_clock::now()) {}
  bool unlimited() const { return ms_ < 0; }
  int left() const
  {
    if (ms_ < 0)
      return -1;
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start_)
                     .count();
    // A 500 ms budget leaves 380 after 120 ms have been spent; once all of it is spent the result
    // is 0, which poll treats as a check that does not wait.
    return spent >= ms_ ? 0 : static_cast<int>(ms_ - spent);
  }

private:
  int ms_;
  std::chrono::steady_clock::time_point start_;
};

// The checks every read and write starts with: -1 (the reason put in
// *error) when the socket is not connected, 0 when there is nothing to move,
// 1 when the transfer may go ahead.
int transfer_may_start(int state, int* error, const void* bytes, int size)
{
  // The state is checked before the buffer, so even an empty transfer on an unconnected socket
  // fails with VORN_NET_NOT_CONNECTED.
  if (state != VORN_TCP_CONNECTED) {
    *error = VORN_NET_NOT_CONNECTED;
    return -1;
  }
  // A null buffer or a size below 1 is not an error: the call returns 0, as if nothing could move.
  return bytes && size >= 1 ? 1 : 0;
}

}  // namespace

vorn_tcp_socket::vorn_tcp_socket()
    : tls_(nullptr),
      tls_flag_(0),
      peer_address_(),
      state_(VORN_TCP_UNCONNECTED),
      read_error_(0),
      write_error_(0),
      handshake_want_(0),
      handshake_limit_ms_(VORN_TCP_HANDSHAKE_LIMIT_MS)
{
  descriptor_.init();
  // An empty host name makes prepare_peer_verification check the peer's IP address instead.
  peer_host_name_[0] = 0;
}

vorn_tcp_socket::~vorn_tcp_socket()
{
  // The socket is expected to be closed before destruction; an open descriptor is logged and then
  // closed here.
  if (descriptor_.descriptor >= 0) {
    tcp_log("Error in ~vorn_tcp_socket(), socket not closed.", VORN_LOG_ERROR);
    descriptor_.close();
  }
  if (tls_)
    SSL_free(tls_);
}

int vorn_tcp_socket::enable_ssl()
{
  if (state_ != VORN_TCP_UNCONNECTED) {
    tcp_log("Error in vorn_tcp_socket::enable_ssl(), socket not in unconnected state.",
            VORN_LOG_ERROR);
    return 0;
  }
  // A second enable is only logged; the flag stays set and 1 is still returned.
  if (tls_flag_)
    tcp_log("Error in vorn_server_socket_writeable::make_ssl_capable(), socket already SSL enabled.",
            VORN_LOG_ERROR);
  // Only the flag is set here; the SSL object is made in ssl_try_connect, once the TCP connection
  // is up.
  tls_flag_ = 1;
  return 1;
}

int vorn_tcp_socket::disable_ssl()
{
  if (state_ != VORN_TCP_UNCONNECTED) {
    tcp_log("Error in vorn_tcp_socket::disable_ssl(), socket not in unconnected state.",
            VORN_LOG_ERROR);
    return 0;
  }
  tls_flag_ = 0;
  if (tls_)
    SSL_free(tls_);
  tls_ = nullptr;
  return 1;
}

int vorn_tcp_socket::set_peer_host_name(const char* host_name)
{
  if (state_ != VORN_TCP_UNCONNECTED) {
    tcp_log("Error in vorn_tcp_socket::set_peer_host_name(), socket not in unconnected state.",
            VORN_LOG_ERROR);
    return 0;
  }
  // A name that would not fit with its terminator is refused rather than cut short, because a
  // shortened name would be checked against a different host. A null name clears the stored name.
  if (host_name && strlen(host_name) >= sizeof peer_host_name_) {
    tcp_log("Error in vorn_tcp_socket::set_peer_host_name(), host name too long.", VORN_LOG_ERROR);
    return 0;
  }
  snprintf(peer_host_name_, sizeof peer_host_name_, "%s", host_name ? host_name : "");
  return 1;
}

int vorn_tcp_socket::start_nonblocking_connect(const sockaddr_in& address, int port)
{
  // Both connecting states count as in progress; write_error_ holds the reason for each -1.
  if (state_ == VORN_TCP_CONNECTING || state_ == VORN_TCP_TLS_HANDSHAKE) {
    write_error_ = VORN_NET_IN_PROGRESS;
    return -1;
  }
  if (state_ == VORN_TCP_CONNECTED) {
    write_error_ = VORN_NET_ALREADY_CONNECTED;
    return -1;
  }
  // A descriptor still open while the socket is unconnected is logged and closed, so creating the
  // new one does not leak it.
  if (descriptor_.descriptor >= 0) {
    tcp_log("Error in vorn_tcp_socket::start_nonblocking_connect(), socket not closed.",
            VORN_LOG_ERROR);
    descriptor_.close();
  }
  if (!descriptor_.create(AF_INET, SOCK_STREAM, 0)) {
    tcp_log("Error in vorn_tcp_socket::start_nonblocking_connect(), unable to create new socket?",
            VORN_LOG_CRITICAL);
    write_error_ = VORN_NET_OUT_OF_DESCRIPTORS;
    return -1;
  }
  state_ = VORN_TCP_CONNECTING;
  peer_address_ = address;
  peer_address_.sin_family = AF_INET;
  // The port is given in host order and converted here; the family is set to AF_INET whatever the
  // caller's address held.
  peer_address_.sin_port = htons(static_cast<uint16_t>(port));
  descriptor_.set_nonblocking();
  int code = descriptor_.connect(reinterpret_cast<const sockaddr*>(&peer_address_),
                                 sizeof peer_address_);
  // An immediate connect goes straight on to TLS setup, or to connected when TLS is off; the
  // result is then ssl_try_connect's 1, 0 or -1.
  if (code == 0 || code == VORN_NET_ALREADY_CONNECTED) {
    write_error_ = 0;
    return ssl_try_connect(0);
  }
  // A pending code means the connect continues in the background; poll_connect or get_state
  // finishes it later.
  if (is_pending_code(code) || code == VORN_NET_ALREADY) {
    write_error_ = code;
    state_ = VORN_TCP_CONNECTING;
    return 0;
  }
  // On any other failure the socket is closed and the connect code itself is returned.
  write_error_ = code;
  close();
  return code;
}

int vorn_tcp_socket::timed_connect(const sockaddr_in& address, int port, int ms)
{
  time_budget budget(ms);
  // The budget starts before the connect, so the connect's own time counts against it.
  int started = start_nonblocking_connect(address, port);
  if (started == 1)
    return 1;
  if (started < 0)
    return -1;
  // Reached only when the TCP connect finished at once and the TLS handshake has begun; an
  // unlimited budget is replaced by the fixed handshake limit.
  if (state_ == VORN_TCP_TLS_HANDSHAKE)
    return timed_handshake(budget.unlimited() ? VORN_TCP_HANDSHAKE_LIMIT_MS : budget.left());
  short revents = 0;
  // A non-blocking connect reports its end, whether success or failure, by becoming writable.
  switch (wait_for(POLLOUT, budget.left(), &revents)) {
  case timed_out:
    return fail_write(VORN_NET_TIMEOUT);
  case wait_failed:
    return fail_write(VORN_NET_UNKNOWN_ERROR);
  case ready:
    break;
  }
  // Writability alone does not mean success; SO_ERROR tells whether the connect failed.
  int connect_error = pending_connect_error();
  if (connect_error)
    return fail_write(connect_error);
  // The handshake gets what is left of the budget: a 3000 ms limit with 1200 ms spent connecting
  // leaves 1800 ms.
  handshake_limit_ms_ = budget.unlimited() ? VORN_TCP_HANDSHAKE_LIMIT_MS : budget.left();
  int result = ssl_try_connect(1);
  if (result == 1)
    return 1;
  // Closes only when the failing path left the descriptor open.
  if (descriptor_.descriptor >= 0)
    close();
  return -1;
}

int vorn_tcp_socket::poll_connect()
{
  // A connected socket is an error here; a socket in its handshake is advanced by one step.
  switch (state_) {
  case VORN_TCP_CONNECTED:
    write_error_ = VORN_NET_ALREADY_CONNECTED;
    return -1;
  case VORN_TCP_TLS_HANDSHAKE:
    return ssl_retry_connect();
  case VORN_TCP_CONNECTING:
    break;
  default:
    write_error_ = VORN_NET_NOT_CONNECTED;
    return -1;
  }
  short revents = 0;
  // A zero-millisecond poll only checks and never waits.
  switch (wait_for(POLLOUT, 0, &revents)) {
  case timed_out:
    return 0;
  case wait_failed: {
    // A would-block or interrupted poll counts as not finished yet rather than as a failure.
    int code = vorn_network_socket::last_error();
    if (is_pending_code(code))
      return 0;
    return fail_write(code);
  }
  case ready:
    break;
  }
  int connect_error = pending_connect_error();
  if (connect_error)
    return fail_write(connect_error);
  // The TCP connection is up, so TLS setup starts without blocking.
  return ssl_try_connect(0);
}

int vorn_tcp_socket::get_state()
{
  // Reading the state advances a pending connect by one step, so calling get_state repeatedly can
  // complete the connect by itself.
  if (state_ == VORN_TCP_CONNECTING)
    poll_connect();
  return state_;
}

int vorn_tcp_socket::nonblocking_read(void* buffer, int size)
{
  int may_start = transfer_may_start(state_, &read_error_, buffer, size);
  if (may_start != 1)
    return may_start;
  if (tls_) {
    vorn_ssl_prepare_call();
    int result = SSL_read(tls_, buffer, size);
    if (result > 0)
      return result;
    int error = vorn_ssl_get_error(tls_, result);
    // Either want during a read is reported as nothing read yet; the caller tries again later.
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
      return 0;
    // A close alert, or an end of stream that vorn_ssl_get_error reports as a system-call error
    // while errno is still 0 from vorn_ssl_prepare_call, is an orderly close: read_error_ becomes
    // 0.
    if (error == SSL_ERROR_ZERO_RETURN || (error == SSL_ERROR_SYSCALL && errno == 0))
      return fail_read(0);
    tcp_log("Unexpected ssl close in vorn_tcp_socket::nonblocking_read().", VORN_LOG_VERBOSE);
    log_ssl_error(error);
    return fail_read(VORN_NET_CONNECTION_RESET);
  }
  int result = descriptor_.read(buffer, size);
  if (result > 0)
    return result;
  // A 0 from the descriptor is the end of stream; read_error_ 0 tells this apart from a failure.
  if (result == 0)
    return fail_read(0);
  if (is_pending_code(result))
    return 0;
  return fail_read(result);
}

int vorn_tcp_socket::timed_read(void* buffer, int size, int ms)
{
  int may_start = transfer_may_start(state_, &read_error_, buffer, size);
  if (may_start != 1)
    return may_start;
  if (tls_) {
    // Bytes the TLS layer already decrypted are not announced by poll.
    int result = nonblocking_read(buffer, size);
    // When TLS has nothing buffered the wait below still runs; a TLS failure or data ends the call
    // here.
    if (result != 0)
      return result;
  }
  short revents = 0;
  // A negative ms waits without limit.
  switch (wait_for(POLLIN, ms, &revents)) {
  case timed_out:
    return 0;
  case wait_failed: {
    int code = vorn_network_socket::last_error();
    if (is_pending_code(code))
      return 0;
    return fail_read(code);
  }
  case ready:
    break;
  }
  // One non-blocking read after readiness; with TLS it can still return 0 when the bytes that
  // arrived do not yet form a whole record.
  return nonblocking_read(buffer, size);
}

int vorn_tcp_socket::nonblocking_write(const void* data, int length)
{
  int may_start = transfer_may_start(state_, &write_error_, data, length);
  if (may_start != 1)
    return may_start;
  if (tls_) {
    vorn_ssl_prepare_call();
    int result = SSL_write(tls_, data, length);
    if (result > 0)
      return result;
    int error = vorn_ssl_get_error(tls_, result);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
      return 0;
    // A close alert during a write ends the connection with write_error_ 0.
    if (error == SSL_ERROR_ZERO_RETURN) {
      tcp_log("Clean SSL shutdown in vorn_tcp_socket::nonblocking_write().", VORN_LOG_VERBOSE);
      return fail_write(0);
    }
    tcp_log("Unexpected ssl close in vorn_tcp_socket::nonblocking_write().", VORN_LOG_VERBOSE);
    return fail_write(VORN_NET_CONNECTION_RESET);
  }
  int result = descriptor_.write(data, length);
  // A plain write that returns 0 is passed on as nothing written, not as a close.
  if (result >= 0)
    return result;
  if (is_pending_code(result))
    return 0;
  return fail_write(result);
}

int vorn_tcp_socket::timed_write(const void* data, int length, int ms)
{
  int may_start = transfer_may_start(state_, &write_error_, data, length);
  if (may_start != 1)
    return may_start;
  // With no pre-check for TLS, the call waits for the socket to accept bytes and then writes once.
  short revents = 0;
  switch (wait_for(POLLOUT, ms, &revents)) {
  case timed_out:
    return 0;
  case wait_failed:
    // An interrupted wait counts as a timeout, not as a failure.
    if (errno == EINTR)
      return 0;
    return fail_write(VORN_NET_UNKNOWN_ERROR);
  case ready:
    break;
  }
  return nonblocking_write(data, length);
}

void vorn_tcp_socket::close()
{
  // All three parts end up reset, so calling close a second time is harmless.
  state_ = VORN_TCP_UNCONNECTED;
  descriptor_.close();
  if (tls_)
    SSL_free(tls_);
  tls_ = nullptr;
}

int vorn_tcp_socket::ssl_try_connect(int blocking)
{
  // Without TLS the TCP connection is the whole connection, so the socket is connected at once.
  if (!tls_flag_) {
    state_ = VORN_TCP_CONNECTED;
    return 1;
  }
  if (state_ != VORN_TCP_CONNECTING) {
    tcp_log("Error in vorn_tcp_socket::ssl_try_connect(), socket not in connecting state.",
            VORN_LOG_ERROR);
    return fail_write(VORN_NET_CONNECTION_RESET);
  }
  // Each connection attempt gets a fresh SSL object; any earlier one is freed first.
  if (tls_)
    SSL_free(tls_);
  SSL_CTX* context = vorn_ssl_context();
  tls_ = context ? SSL_new(context) : nullptr;
  if (!tls_) {
    // Reported as a failure, not as "in progress": without a TLS object the
    // connection can never complete, and a caller polling would wait for ever.
    tcp_log("Unable to allocate SSL struct in vorn_tcp_socket::ssl_try_connect(), did you run "
            "vorn_ssl_startup()?",
            VORN_LOG_ERROR);
    log_ssl_error(0);
    return fail_write(VORN_NET_CONNECTION_RESET);
  }
  // The cipher list text current at connect time is applied to each connection, so a list chosen
  // after init_ssl still takes effect.
  if (SSL_set_cipher_list(tls_, vorn_ssl_current_cipher_list()) != 1) {
    tcp_log("Error in vorn_tcp_socket::ssl_try_connect(), unable to set cipher list?", VORN_LOG_ERROR);
    return fail_write(VORN_NET_CONNECTION_RESET);
  }
  if (SSL_set_fd(tls_, descriptor_.descriptor) != 1) {
    tcp_log("Error in vorn_tcp_socket::ssl_try_connect(), set_fd failed?", VORN_LOG_ERROR);
    return fail_write(VORN_NET_CONNECTION_RESET);
  }
  if (!prepare_peer_verification()) {
    tcp_log("Error in vorn_tcp_socket::ssl_try_connect(), unable to set the expected peer name.",
            VORN_LOG_ERROR);
    return fail_write(VORN_NET_CONNECTION_RESET);
  }
  // Partial writes behave like a plain socket's, and a write retried after
  // "would block" may come from another buffer address.
  SSL_set_mode(tls_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // The handshake state is set before the first step, so that later calls to poll_connect go to
  // ssl_retry_connect.
  state_ = VORN_TCP_TLS_HANDSHAKE;
  if (blocking)
    return timed_handshake(handshake_limit_ms_);
  return ssl_retry_connect();
}

int vorn_tcp_socket::ssl_retry_connect()
{
  if (!tls_) {
    tcp_log("Error in vorn_tcp_socket::ssl_retry_connect(), NULL ssl context?", VORN_LOG_ERROR);
    write_error_ = VORN_NET_CONNECTION_RESET;
    return -1;
  }
  vorn_ssl_prepare_call();
  int result = SSL_connect(tls_);
  if (result == 1) {
    state_ = VORN_TCP_CONNECTED;
    return 1;
  }
  int error = vorn_ssl_get_error(tls_, result);
  // A negative result with a want means the handshake is waiting on the socket; handshake_want_
  // records the direction for timed_handshake's poll.
  if (result < 0 && (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)) {
    handshake_want_ = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
    return 0;
  }
  // Checked on every failure, so a refused server certificate is named in the log even when the
  // library reports only a general error.
  long verify_result = SSL_get_verify_result(tls_);
  if (verify_result != X509_V_OK) {
    char line[512];
    snprintf(line, sizeof line,
             "Error in vorn_tcp_socket::ssl_retry_connect(), server certificate refused: %s.",
             X509_verify_cert_error_string(verify_result));
    tcp_log(line, VORN_LOG_ERROR);
  }
  // The branches choose only the log line; each failure ends with VORN_NET_CONNECTION_RESET and
  // -1, and this method does not close the socket.
  if (error == SSL_ERROR_ZERO_RETURN) {
    tcp_log("Controlled ssl close in vorn_tcp_socket::ssl_retry_connect(), bailing.", VORN_LOG_NOTICE);
  } else if (result == 0) {
    tcp_log("Warning in vorn_tcp_socket::ssl_retry_connect(), SSL connect failed due to protocol error.",
            VORN_LOG_NOTICE);
  } else {
    tcp_log("SSL connect failed in vorn_tcp_socket::ssl_retry_connect().", VORN_LOG_NOTICE);
    log_ssl_error(error);
  }
  write_error_ = VORN_NET_CONNECTION_RESET;
  return -1;
}

void vorn_tcp_socket::log_ssl_error(int code)
{
  char line[512];
  // Logs only the first queued library error, together with the given code.
  snprintf(line, sizeof line, "%s - err code %d.", ERR_error_string(ERR_get_error(), nullptr), code);
  tcp_log(line, VORN_LOG_VERBOSE);
}

vorn_tcp_socket::wait_result vorn_tcp_socket::wait_for(short events, int ms, short* revents)
{
  // poll, not select: the updater thread's descriptor may lie above the
  // 1024 that a select set holds.
  struct pollfd entry = {descriptor_.descriptor, events, 0};
  // A negative ms becomes -1, which makes poll wait without limit.
  int result = ::poll(&entry, 1, ms < 0 ? -1 : ms);
  *revents = entry.revents;
  if (result > 0)
    return ready;
  // A result of 0 is a timeout; a negative result is a failure, with errno set by poll.
  return result == 0 ? timed_out : wait_failed;
}

int vorn_tcp_socket::pending_connect_error()
{
  int error = 0;
  socklen_t length = sizeof error;
  // SO_ERROR reads and clears the connect's pending error; if getsockopt itself fails, its own
  // error is reported instead.
  if (getsockopt(descriptor_.descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    return vorn_network_socket::last_error();
  return error ? network_error_code_from_errno(error) : 0;
}

int vorn_tcp_socket::timed_handshake(int ms)
{
  time_budget budget(ms);
  // Each turn takes one handshake step, then waits in the direction that step asked for, using
  // what remains of the budget: with 5000 ms, after 4000 ms of steps the next wait gets 1000.
  for (;;) {
    int result = ssl_retry_connect();
    if (result == 1)
      return 1;
    if (result < 0) {
      // ssl_retry_connect does not close on failure, so the socket is closed here.
      close();
      return -1;
    }
    short revents = 0;
    switch (wait_for(handshake_want_, budget.left(), &revents)) {
    case timed_out:
      tcp_log("Error in vorn_tcp_socket::ssl_try_connect(), TLS handshake timed out.", VORN_LOG_NOTICE);
      return fail_write(VORN_NET_TIMEOUT);
    case wait_failed:
      // An interrupted wait retries the step; the budget keeps counting from its original start.
      if (errno == EINTR)
        continue;
      return fail_write(VORN_NET_UNKNOWN_ERROR);
    case ready:
      break;
    }
  }
}

int vorn_tcp_socket::prepare_peer_verification()
{
  // Peer verification is always required; with no callback, a certificate that fails verification
  // fails the handshake.
  SSL_set_verify(tls_, SSL_VERIFY_PEER, nullptr);
  // With a host name, the certificate must match that name, and the name is also sent as SNI;
  // without one, the certificate must carry the peer's IP address.
  if (peer_host_name_[0])
    return SSL_set1_host(tls_, peer_host_name_) == 1 &&
           SSL_set_tlsext_host_name(tls_, peer_host_name_) == 1;
  char address_text[INET_ADDRSTRLEN];
  if (!inet_ntop(AF_INET, &peer_address_.sin_addr, address_text, sizeof address_text))
    return 0;
  return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls_), address_text) == 1;
}

int vorn_tcp_socket::fail_read(int code)
{
  read_error_ = code;
  // Every failure through these helpers closes the socket; read_error_ and write_error_ are
  // separate fields, so the reason stored for the other direction is kept.
  close();
  return -1;
}

int vorn_tcp_socket::fail_write(int code)
{
  write_error_ = code;
  close();
  return -1;
}
