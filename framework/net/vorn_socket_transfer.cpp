// Reading from and writing to a connection socket: raw reads with their
// failure table, reads into a queue, one output frame per write pass, and
// the end of a delayed close once nothing is left to write.
#include "vorn_log.h"
#include "vorn_net_log.h"
#include "vorn_server_clock.h"
#include "vorn_server_socket_writeable.h"
#include "vorn_socket_data_queue.h"
#include "vorn_ssl_call.h"

#include <cerrno>
#include <cstdio>

namespace {

// One read buffer for every socket: reads happen on the main thread only.
char read_buffer[VORN_READ_CHUNK_LIMIT];

// Whether the latest read pass had a read that took its whole bound.
int read_pass_filled = 0;

unsigned socket_work = 0;

} // namespace

int vorn_server_socket::read_pass_filled_a_bound() { return read_pass_filled; }

void mark_read_pass_start() { read_pass_filled = 0; }

void note_socket_work() { ++socket_work; }

unsigned vorn_server_socket::socket_work_count() { return socket_work; }

void vorn_server_socket_writeable::fail_read(const char* reason)
{
  if (reason && reason != failure_reason)
    snprintf(failure_reason, sizeof failure_reason, "%s", reason);
  if (hold_read_failures_) {
    read_failure_held_ = true;
    held_failure_has_reason_ = reason != nullptr;
    return;
  }
  transport_failed(reason ? failure_reason : nullptr);
}

int vorn_server_socket_writeable::has_input_waiting() { return 0; }

void vorn_server_socket_writeable::apply_held_read_failure()
{
  // The bytes before the failure come first, however many passes they take.
  if (!read_failure_held_ || has_input_waiting())
    return;
  read_failure_held_ = false;
  // Closed meanwhile (for example by what the bytes said): a closing socket
  // is not read again, so its read failure is not reported either.
  if (close_time != 0 || state != VORN_STATE_CONNECTED)
    return;
  transport_failed(held_failure_has_reason_ ? failure_reason : nullptr);
}

int vorn_server_socket_writeable::read_fd_raw(void* buffer, int size)
{
  // A failure held from the previous pass is acted on before anything else.
  if (read_failure_held_ && !hold_read_failures_) {
    apply_held_read_failure();
    return 0;
  }
  return tls ? read_fd_raw_tls(buffer, size) : read_fd_raw_plain(buffer, size);
}

int vorn_server_socket_writeable::read_fd_raw_plain(void* buffer, int size)
{
  int result = descriptor.read(buffer, size);
  if (result > 0)
    return result;
  if (result == 0) {
    fail_read("read fail");
    return 0;
  }
  // "Not yet" is not a failure: a spurious readiness or a signal.
  if (is_pending_code(result))
    return 0;
  snprintf(failure_reason, sizeof failure_reason, "%s (ret %d)", network_error_text(result), result);
  fail_read(failure_reason);
  return 0;
}

int vorn_server_socket_writeable::read_fd_raw_tls(void* buffer, int size)
{
  vorn_ssl_prepare_call();
  int result = SSL_read(tls, buffer, size);
  if (result > 0)
    return result;
  int system_error = errno;
  int code = system_error == 0 ? VORN_NET_NO_ERROR : network_error_code_from_errno(system_error);
  int error = vorn_ssl_get_error(tls, result);
  bool unexpected_eof = error == SSL_ERROR_SYSCALL && SSL_get_error(tls, result) == SSL_ERROR_SSL;

  if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
    return 0;
  if (result == 0 || unexpected_eof) {
    if (error == SSL_ERROR_ZERO_RETURN) {
      peer_closed_in_order_ = true;
      fail_read("ssl close on read");
    } else if (error == SSL_ERROR_SYSCALL) {
      fail_read("ssl close on read syscall");
    } else {
      char text[200];
      snprintf(text, sizeof text, "Warning - vorn_server_socket_writeable::read_fd_raw() zero read, ssl err %d, vorn err %d.",
               error, code);
      log_ssl_error(error, text, VORN_LOG_ERROR);
      fail_read("ssl zero read fail");
    }
    return 0;
  }
  switch (error) {
  case SSL_ERROR_SYSCALL:
    if (code == VORN_NET_INTERRUPTED)
      return 0;
    if (state == VORN_STATE_SSL_CONNECTING)
      start_connection_failed("unknown read failure, ssl syscall");
    else
      fail_read(network_error_text(code));
    return 0;
  case SSL_ERROR_ZERO_RETURN:
  case SSL_ERROR_NONE:
    if (system_error == 0) {
      char text[200];
      snprintf(text, sizeof text, "Warning - vorn_server_socket_writeable::read_fd_raw() fallthrough, ssl err %d, vorn err %d.",
               error, code);
      log_string(text, VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
      fail_read("ssl2 read fail");
      return 0;
    }
    if (is_pending_code(code))
      return 0;
    snprintf(failure_reason, sizeof failure_reason, "%s (ret %d)", network_error_text(code), code);
    fail_read(failure_reason);
    return 0;
  default:
    log_string("Unexpected ssl close fail in vorn_server_socket_writeable::read_fd_raw(), bailing.", VORN_LOG_VERBOSE,
               VORN_FAC_SERVER_SOCKET);
    if (state == VORN_STATE_SSL_CONNECTING)
      start_connection_failed("unknown read failure, ssl other");
    else
      fail_read(nullptr);
    return 0;
  }
}

int vorn_server_socket_writeable::read_available(char* buffer, int size)
{
  int taken = 0;
  while (taken < size) {
    int got = read_fd_raw(buffer + taken, size - taken);
    if (got <= 0)
      break;
    taken += got;
    hold_read_failures_ = true;
    // A plain read already took all the kernel had, up to the size; TLS
    // hands out one record per read, so it goes on until nothing is ready.
    if (!tls)
      break;
  }
  hold_read_failures_ = false;
  if (size > 0 && taken == size)
    read_pass_filled = 1;
  return taken;
}

void vorn_server_socket_writeable::read_into_queue(vorn_socket_data_queue& queue)
{
  int room = queue.get_remaining_space();
  if (room == 0)
    return;
  int wanted = (room < 0 || room > VORN_READ_CHUNK_LIMIT) ? VORN_READ_CHUNK_LIMIT : room;
  int got = read_available(read_buffer, wanted);
  if (got > 0)
    queue.add_block(read_buffer, got);
}

void vorn_server_socket_writeable::requeue_outgoing_frame(vorn_socket_buffer* frame)
{
  if (requeued_frame) {
    log_string("Error in vorn_server_socket_writeable::requeue_outgoing_frame(), requeued_packet was not null?",
               VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
    // The old frame stays; the new one would otherwise be lost unwritten, so
    // it goes back to the pool rather than leak.
    vorn_socket_buffer_put(frame);
    return;
  }
  requeued_frame = frame;
}

vorn_socket_buffer* vorn_server_socket_writeable::get_next_outgoing_frame()
{
  if (requeued_frame) {
    vorn_socket_buffer* frame = requeued_frame;
    requeued_frame = nullptr;
    return frame;
  }
  return get_outgoing_frame();
}

void vorn_server_socket_writeable::write_fd()
{
  const char* write_error = get_write_error();
  if (write_error) {
    note_socket_work();
    transport_failed(write_error);
    return;
  }
  if (state != VORN_STATE_CONNECTED)
    note_socket_work();
  if (state == VORN_STATE_SSL_CONNECTING) {
    ssl_try_connect();
    return;
  }
  if (state == VORN_STATE_SSL_ACCEPTING) {
    ssl_try_accept();
    return;
  }
  // Writable while attempting a connection means the connect has finished;
  // nothing may be written before its outcome is known.
  if (state == VORN_STATE_CONNECTING) {
    check_connection();
    return;
  }
  vorn_socket_buffer* frame = get_next_outgoing_frame();
  if (!frame) {
    mark_outqueue_empty();
    return;
  }
  note_socket_work();
  int result = frame->try_write(tls, descriptor.descriptor);
  if (result == 1) {
    requeue_outgoing_frame(frame);
    return;
  }
  vorn_socket_buffer_put(frame);
  if (result < 0)
    transport_failed("write failed");
}

void vorn_server_socket_writeable::mark_outqueue_empty()
{
  if (!delayed_close_pending())
    return;
  note_socket_work();
  socket_debug_log(this, "vorn_server_socket_writeable::mark_outqueue_empty()");
  if (tls) {
    vorn_ssl_prepare_call();
    int result = SSL_shutdown(tls);
    if (result < 0) {
      int system_error = errno;
      int error = vorn_ssl_get_error(tls, result);
      if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
        return;
      int code = system_error == 0 ? VORN_NET_NO_ERROR : network_error_code_from_errno(system_error);
      if (error == SSL_ERROR_SYSCALL) {
        if (code != VORN_NET_BROKEN_PIPE)
          vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET,
                        "Ssl syscall error in vorn_server_socket_writeable::mark_outqueue_empty(), error string '%s'.",
                        network_error_text(code));
      } else if (error != SSL_ERROR_ZERO_RETURN && error != SSL_ERROR_SSL && error != SSL_ERROR_NONE) {
        log_string("Unknown ssl error in vorn_server_socket_writeable::mark_outqueue_empty(), bailing.",
                   VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
      }
    }
    SSL_clear(tls);
  }
  close_time = vorn_server_clock_seconds;
}
