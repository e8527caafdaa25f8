/*
 * Fills a pooled output frame from a socket data queue and writes its unsent bytes to the peer,
 * over TLS when an SSL object is given or straight to the descriptor otherwise. length marks how
 * far the frame is filled and write_position how far it has been written, so a partial write
 * leaves the rest for the next try_write call. put_list walks a chain of frames through next and
 * returns each to the pool.
 */
#include "vorn_socket_buffer.h"

#include "vorn_log.h"
#include "vorn_network_socket.h"
#include "vorn_socket_data_queue.h"
#include "vorn_ssl_call.h"

#include <cstdio>

namespace {

enum { WRITE_ATTEMPTS = 5 };

void try_write_log(const char* text, int category)
{
  log_string(text, category, VORN_FAC_SERVER_SOCKET);
}

} // namespace

int vorn_socket_buffer::fill_from_queue(vorn_socket_data_queue* queue)
{
  if (!queue || queue->is_empty())
    return 0;
  // Room is counted against the max fill, not the whole array, so this method never fills a frame
  // past 15996 bytes; a frame already at that mark takes nothing.
  int room = VORN_SOCKET_BUFFER_MAX_FILL - length;
  if (room <= 0)
    return 0;
  int moved = queue->read_block(data + length, room);
  length = static_cast<uint16_t>(length + moved);
  return moved;
}

int vorn_socket_buffer::try_write(SSL* tls, int descriptor)
{
  int unsent = length - write_position;
  if (unsent <= 0) {
    char text[128];
    snprintf(text, sizeof text, "Error in vorn_socket_buffer::try_write(), data size was zero?  xlen was %d.",
             static_cast<int>(length));
    try_write_log(text, VORN_LOG_ERROR);
    return 0;
  }
  const char* unsent_data = data + write_position;

  if (tls) {
    vorn_ssl_prepare_call();
    int written = SSL_write(tls, unsent_data, unsent);
    if (written > 0) {
      write_position = static_cast<uint16_t>(write_position + written);
      // A short write keeps the advanced position and asks for another pass: with 1000 bytes
      // unsent and 600 written, write_position moves 600 further on and 1 is returned.
      return written == unsent ? 0 : 1;
    }
    int error = vorn_ssl_get_error(tls, written);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
      return 1;
    // Anything else is final for this connection; retrying would repeat the
    // same failure in every write pass.
    char text[160];
    snprintf(text, sizeof text, "Error in vorn_socket_buffer::try_write(), ssl write failed with ssl error %d.",
             error);
    try_write_log(text, VORN_LOG_NOTICE);
    return -1;
  }

  vorn_network_socket socket;
  socket.descriptor = descriptor;
  // Only an interrupted write goes round again; after five interruptions in a row the connection
  // is treated as failed.
  for (int attempt = 1; attempt <= WRITE_ATTEMPTS; ++attempt) {
    int written = socket.write(unsent_data, unsent);
    if (written >= 0) {
      write_position = static_cast<uint16_t>(write_position + written);
      return written == unsent ? 0 : 1;
    }
    switch (written) {
    case VORN_NET_WOULD_BLOCK:
      return 1;
    case VORN_NET_CONNECTION_RESET:
    case VORN_NET_BROKEN_PIPE:
    case VORN_NET_TIMEOUT:
      return -1;
    case VORN_NET_INTERRUPTED:
      continue;
    default: {
      char text[160];
      snprintf(text, sizeof text,
               "Error in vorn_socket_buffer::try_write(), write failed with vorn_network_socket error code %d.",
               written);
      try_write_log(text, VORN_LOG_NOTICE);
      return -1;
    }
    }
  }
  return -1;
}

void vorn_socket_buffer_put_list(vorn_socket_buffer** list)
{
  if (!list)
    return;
  vorn_socket_buffer* frame = *list;
  while (frame) {
    // next is read before the frame goes back to the pool, since the frame no longer belongs to
    // this list once returned.
    vorn_socket_buffer* following = frame->next;
    vorn_socket_buffer_put(frame);
    frame = following;
  }
  *list = nullptr;
}

