/*
 * Downloads one resource with an HTTP GET and sends its body to a file or to data_callback.
 * set_connection resolves the host and stores the port and TLS choice. The core download resets
 * the per-download state, connects, and builds an engine on the stack whose static callbacks cast
 * the context back to this downloader. It then writes the request and reads until the engine
 * reports the end, a close, a failure or the time limit. The head callback checks status and size
 * and opens the file; the data callback counts, limits and stores each piece; finish closes the
 * socket and file.
 */
#include "vorn_http_downloader.h"

#include "vorn_dns_cache.h"
#include "vorn_file_system.h"
#include "vorn_http_data_processor_oline.h"
#include "vorn_http_text.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_monotonic_clock.h"
#include "vorn_net_log.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Logs under the download facility; without a category it logs as an error.
void download_log(const char* text, int category = VORN_LOG_ERROR)
{
  log_string(text, category, VORN_FAC_HTTP_DOWNLOAD);
}

// Shared by the send loop's and the receive loop's deadline checks.
const char* const time_limit_text = "Error in vorn_http_downloader::download(), time limit passed.";

}  // namespace

vorn_http_downloader::~vorn_http_downloader()
{
  // The file is closed but never removed here, so a partly written file stays on disk.
  close_output_file();
  socket.close();
}

int vorn_http_downloader::set_connection(const char* host, int new_port, int tls)
{
  if (!host) {
    download_log("Error in vorn_http_downloader::set_connection(), NULL host name.");
    return 0;
  }
  port = new_port;
  use_tls = tls;
  // Port and TLS are stored even when resolution fails; only the address is kept, so download must
  // be given the host again for the Host field and the TLS peer name.
  return resolve_host_address(host, &address);
}

int vorn_http_downloader::download(const char* host, const char* path, const char* destination)
{
  if (!host) {
    download_log("Error in vorn_http_downloader::download(), NULL host.", VORN_LOG_BAD_CALL);
    return 0;
  }
  if (!path) {
    download_log("Error in vorn_http_downloader::download(), NULL path.", VORN_LOG_BAD_CALL);
    return 0;
  }
  if (!destination) {
    download_log("Error in vorn_http_downloader::download(), NULL destination file name.", VORN_LOG_BAD_CALL);
    return 0;
  }
  if (data_callback) {
    download_log("Error in vorn_http_downloader::download(), attempt to do file based download after setting data "
                 "callback.",
                 VORN_LOG_BAD_CALL);
    return 0;
  }
  // strnlen stops at size - 1, so a 7000-character name is cut to its first 5999. An empty name
  // leaves destination_length 0, and the core download then fails for lack of both a file and a
  // callback.
  int length = static_cast<int>(strnlen(destination, sizeof destination_file_name - 1));
  memcpy(destination_file_name, destination, length);
  destination_file_name[length] = 0;
  destination_length = length;
  return download(host, path);
}

int vorn_http_downloader::close_output_file()
{
  if (!output_file)
    return 1;
  // fclose flushes buffered writes, so a late write error shows up here; the log names
  // callback_content_data_received whichever caller closed.
  int closed = fclose(output_file) == 0;
  output_file = nullptr;
  if (!closed)
    download_log("Warning in vorn_http_downloader::callback_content_data_received(), unable to write all data to "
                 "disk.  Bailing.");
  return closed;
}

void vorn_http_downloader::remove_destination()
{
  // Data mode has no name stored, so it never unlinks anything.
  if (destination_length)
    unlink(destination_file_name);
}

int vorn_http_downloader::finish(int result)
{
  // A file that cannot be closed turns a success into 0.
  socket.close();
  // A file that cannot be flushed and closed was not written whole.
  if (!close_output_file())
    result = 0;
  return result;
}

int vorn_http_downloader::next_wait_ms() const
{
  // With a 12000 ms limit and 9000 ms left this gives 5000; with 3000 ms left, 3000; once the
  // deadline passes, 0, which callers treat as the limit passing.
  if (time_limit_ms <= 0)
    return VORN_HTTP_DOWNLOAD_WAIT_MS;
  const int64_t left = deadline_ms - vorn_monotonic_ms();
  if (left <= 0)
    return 0;
  return left < VORN_HTTP_DOWNLOAD_WAIT_MS ? static_cast<int>(left) : VORN_HTTP_DOWNLOAD_WAIT_MS;
}

int vorn_http_downloader::fail_and_remove(const char* text)
{
  download_log(text);
  // The file is closed before it is unlinked.
  close_output_file();
  remove_destination();
  return finish(0);
}

int vorn_http_downloader::end_of_stream(vorn_http_data_processor_oline& engine)
{
  // A server that closes the connection ends a body of unknown length; any
  // other body it cuts short is a failed download, however cleanly it closed.
  if (!head_received) {
    download_log("Error in vorn_http_downloader::download(), connection closed before the response head arrived.");
    return 0;
  }
  if (engine.in_body) {
    // A chunked body still in progress never got its last chunk; with Content-Length 1000 and 600
    // bytes received the body is also cut short. A length of -1 means the close itself ends the
    // body.
    bool cut_short = engine.chunked_input || (engine.content_length >= 0 && received < engine.content_length);
    if (cut_short) {
      download_log("Error in vorn_http_downloader::download(), connection closed before the whole body arrived.");
      close_output_file();
      remove_destination();
      return 0;
    }
    engine.finish_outgoing_body();
  }
  return 1;
}

int vorn_http_downloader::download(const char* host, const char* path)
{
  if (!destination_length && !data_callback) {
    download_log("Error in vorn_http_downloader::download(), NULL destination file name and NULL download data "
                 "callback.");
    return 0;
  }
  // Per-download state is reset so one downloader can run several downloads; the deadline starts
  // before connect, so connecting counts against the limit.
  head_received = 0;
  received = 0;
  expected_length = -1;
  deadline_ms = time_limit_ms > 0 ? vorn_monotonic_ms() + time_limit_ms : 0;
  if (use_tls) {
    socket.enable_ssl();
    socket.set_peer_host_name(host);
  } else {
    socket.disable_ssl();
  }
  // Connecting waits at most 5000 ms, or less when the time limit is nearer.
  if (socket.timed_connect(address, port, next_wait_ms()) != 1) {
    download_log("Error in vorn_http_downloader::download(), connect failed.", VORN_LOG_NOTICE);
    socket.close();
    return 0;
  }

  vorn_http_data_processor_oline engine;
  // The engine lives only for this call; every callback gets this downloader as self.
  engine.callback_context = this;
  engine.close_callback = callback_close;
  engine.head_complete_callback = callback_message_received;
  engine.content_complete_callback = callback_content_complete;
  engine.content_data_callback = callback_content_data_received;
  engine.body_data_callback = callback_content_body_get_tx_data;
  engine.want_close = 1;
  vorn_fixed_string host_field;
  vorn_http_append_host_field(host_field, host, port, use_tls);
  if (!engine.start_http_GET(host_field.text, path)) {
    download_log("Error in vorn_http_downloader::download(), unable to start HTTP GET?");
    return finish(0);
  }

  char buffer[VORN_HTTP_DOWNLOAD_PIECE];
  // Sends the request piece by piece until the engine has nothing more; the inner loop retries
  // partial writes.
  while (socket.get_state() & VORN_TCP_CONNECTED) {
    int n = engine.fetch_outgoing_data(buffer, sizeof buffer);
    if (n <= 0)
      break;
    int idle = 0;
    for (int sent = 0; sent < n;) {
      const int wait = next_wait_ms();
      if (wait == 0)
        return fail_and_remove(time_limit_text);
      int written = socket.timed_write(buffer + sent, n - sent, wait);
      // A write that moves no bytes counts as an idle wait; twelve in a row at 5000 ms each give
      // up after about a minute. Any progress resets the count.
      if (written < 0 || (written == 0 && ++idle >= max_idle_waits)) {
        download_log("Error in vorn_http_downloader::download(), blocking write failed.");
        return finish(0);
      }
      if (written > 0)
        idle = 0;
      sent += written;
    }
  }

  // The socket becomes unconnected when callback_close shuts it after the engine is done, which
  // counts as success.
  int idle = 0;
  for (;;) {
    if (socket.get_state() & VORN_TCP_UNCONNECTED)
      return finish(1);
    const int wait = next_wait_ms();
    if (wait == 0)
      return fail_and_remove(time_limit_text);
    int n = socket.timed_read(buffer, sizeof buffer, wait);
    // Zero bytes means the wait ran out with nothing read.
    if (n == 0) {
      if (++idle >= max_idle_waits)
        return fail_and_remove("Error in vorn_http_downloader::download(), server stopped sending.");
      continue;
    }
    idle = 0;
    if (n < 0) {
      // No read error is taken as the peer closing; end_of_stream decides whether the body was
      // whole.
      if (socket.read_error() == 0)
        return finish(end_of_stream(engine));
      // With a progress callback the outcome is only logged and the file is kept; otherwise the
      // file is kept only when the byte count matches the announced length.
      if (progress_callback) {
        download_log(received == expected_length
                       ? "Error in vorn_http_downloader::download(), blocking read failed but all data received."
                       : "Error in vorn_http_downloader::download(), blocking read failed, not all bytes read.");
      } else if (received == expected_length) {
        download_log("Error in vorn_http_downloader::download(), blocking read failed but file seems ok.  Keeping "
                     "file.");
      } else {
        download_log("Error in vorn_http_downloader::download(), blocking read failed, unknown file state.  "
                     "Deleting file.");
        close_output_file();
        remove_destination();
      }
      return finish(0);
    }
    // A negative result is a failure, zero means the engine has finished, and a positive result
    // keeps reading.
    int result = engine.process_incoming_data(buffer, n);
    if (result < 0) {
      download_log("Error in vorn_http_downloader::download(), http data fetch failed.");
      return finish(0);
    }
    if (result == 0)
      return finish(1);
  }
}

void vorn_http_downloader::callback_close(vorn_http_data_processor_oline*, void* self)
{
  // Closing here makes the receive loop see an unconnected socket on its next pass and return
  // success.
  static_cast<vorn_http_downloader*>(self)->socket.close();
}

int vorn_http_downloader::open_destination_file(int status)
{
  // A non-200 answer is refused before the file is opened, so an existing file at the destination
  // is not truncated.
  if (status != 200) {
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_HTTP_DOWNLOAD,
                  "Warning in vorn_http_downloader::callback_message_received(), download failed for file '%s'.  "
                  "Aborting download.",
                  vorn_log_quote(destination_file_name).text());
    return 0;
  }
  // Never through a link at the destination's name: the body would land in
  // whatever file it names. A regular file alone: a FIFO put there would
  // hold the download in the open or in its writes.
  const int fd = vorn_open_regular_file_at(AT_FDCWD, destination_file_name,
                                           O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  // When fdopen fails the descriptor is still open, so it is closed here.
  output_file = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (!output_file && fd >= 0)
    close(fd);
  if (!output_file) {
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_HTTP_DOWNLOAD,
                  "Warning in vorn_http_downloader::callback_message_received(), unable to open output file '%s'.  "
                  "Aborting download.",
                  vorn_log_quote(destination_file_name).text());
    return 0;
  }
  return 1;
}

int vorn_http_downloader::callback_message_received(vorn_http_data_processor_oline* engine, void* self)
{
  auto* d = static_cast<vorn_http_downloader*>(self);
  d->head_received = 1;
  // A refusal (a 404 page, say) fails below for its status, whatever its size.
  if (engine->status == 200 && d->body_limit >= 0 && engine->content_length > d->body_limit) {
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_HTTP_DOWNLOAD,
                  "Error in vorn_http_downloader::download(), body of %d bytes announced, more than the %d "
                  "expected.",
                  engine->content_length, d->body_limit);
    return 0;
  }
  // In file mode the status is checked by open_destination_file; in data mode it is checked below.
  if (d->destination_length) {
    d->received = 0;
    d->expected_length = engine->content_length;
    if (!d->data_callback)
      return d->open_destination_file(engine->status);
  } else {
    if (!d->data_callback) {
      download_log("Error in vorn_http_downloader::callback_message_received(), NULL destination file name and NULL "
                   "download data callback.",
                   VORN_LOG_BAD_CALL);
      return 0;
    }
    d->received = 0;
    d->expected_length = engine->content_length;
  }
  if (engine->status == 200)
    return 1;
  download_log("Warning in vorn_http_downloader::callback_message_received(), download failed in callback mode.");
  return 0;
}

int vorn_http_downloader::callback_content_complete(vorn_http_data_processor_oline*, void* self)
{
  // Closing at the body's end turns a failed flush into a failed callback.
  return static_cast<vorn_http_downloader*>(self)->close_output_file();
}

int vorn_http_downloader::callback_content_data_received(vorn_http_data_processor_oline*, void* self,
                                                         const char* data, int length)
{
  auto* d = static_cast<vorn_http_downloader*>(self);
  if (length < 1)
    return 0;
  // Written as a subtraction so the check cannot overflow; example: received INT_MAX - 10 and a
  // length of 20 fail.
  if (d->received > INT_MAX - length) {
    download_log("Error in vorn_http_downloader::download(), body larger than 2 GB.");
    return 0;
  }
  // Compared as the room left; example: a limit of 1000, 900 received and a 150-byte piece gives
  // 150 > 100, a failure.
  if (d->body_limit >= 0 && length > d->body_limit - d->received) {
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_HTTP_DOWNLOAD,
                  "Error in vorn_http_downloader::download(), body longer than the %d bytes expected.",
                  d->body_limit);
    return 0;
  }
  // The progress callback gets a 0 call before the first piece is stored.
  if (d->received == 0 && d->progress_callback)
    d->progress_callback(d->callback_context, 0, d->expected_length);
  int result;
  if (!d->destination_length) {
    result = d->data_callback(d->callback_context, data, length);
  } else {
    if (!d->output_file) {
      download_log("Warning in vorn_http_downloader::callback_content_data_received(), attempt to download data via "
                   "callback, only no callback set.");
      return 0;
    }
    if (fwrite(data, 1, static_cast<size_t>(length), d->output_file) != static_cast<size_t>(length)) {
      download_log("Warning in vorn_http_downloader::callback_content_data_received(), unable to write all data to "
                   "disk.  Bailing.");
      return 0;
    }
    result = 1;
  }
  // Bytes are counted only after they were stored or accepted.
  d->received += length;
  if (d->progress_callback)
    d->progress_callback(d->callback_context, d->received, d->expected_length);
  return result;
}

int vorn_http_downloader::callback_content_body_get_tx_data(vorn_http_data_processor_oline*, void*, char*, int)
{
  // A GET carries no body, so the engine should never ask for bytes to send; -1 reports the
  // failure.
  download_log("Error in vorn_http_downloader::callback_content_body_get_tx_data(), this callback should never be "
               "invoked.",
               VORN_LOG_BAD_CALL);
  return -1;
}
