// The pool of output frames (main thread only).
#include "vorn_object_pool.h"
#include "vorn_socket_buffer.h"

#include <cstdlib>

namespace {

vorn_object_pool frame_pool("vorn_socket_buffer", 65536, sizeof(vorn_socket_buffer));
const int exit_registered = std::atexit(socket_buffer_pool_exit);

} // namespace

void socket_buffer_pool_exit() {}

vorn_socket_buffer* vorn_socket_buffer_get()
{
  // The pool hands out raw memory; the taker sets the fields.
  vorn_socket_buffer* frame = static_cast<vorn_socket_buffer*>(frame_pool.get());
  frame->next = nullptr;
  frame->length = 0;
  frame->write_position = 0;
  return frame;
}

void vorn_socket_buffer_put(vorn_socket_buffer* frame)
{
  if (frame)
    frame_pool.put(frame);
}
