// The pool of output frames. Until the framework's typed object pool is
// merged in, frames are kept on a plain free list here; the interface
// (vorn_socket_buffer_get / vorn_socket_buffer_put) stays the same.
#include "vorn_socket_buffer.h"

#include "vorn_log.h"

#include <cstdlib>
#include <new>

namespace {

vorn_socket_buffer* free_frames = nullptr;

} // namespace

vorn_socket_buffer* vorn_socket_buffer_get()
{
  vorn_socket_buffer* frame = free_frames;
  if (frame) {
    free_frames = frame->next;
  } else {
    frame = new (std::nothrow) vorn_socket_buffer;
    if (!frame) {
      log_string("Error in vorn_socket_buffer_get(), out of memory.", VORN_LOG_CRITICAL, VORN_FAC_SERVER_SOCKET);
      exit(1);
    }
  }
  frame->next = nullptr;
  frame->length = 0;
  frame->write_position = 0;
  return frame;
}

void vorn_socket_buffer_put(vorn_socket_buffer* frame)
{
  if (!frame)
    return;
  frame->next = free_frames;
  free_frames = frame;
}
