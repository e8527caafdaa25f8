// The pool of packet objects: one object per refill, handed out
// uninitialised by the pool and set up here or by the caller.

#include "vorn_object_pool.h"
#include "vorn_socket_packet_buffer.h"

#include <cstdlib>
#include <new>

namespace {

vorn_object_pool packet_pool("vorn socket packet buffer", 0, sizeof(vorn_socket_packet_buffer));
const int exit_registered = std::atexit(packet_buffer_pool_exit);

}  // namespace

vorn_socket_packet_buffer* vorn_socket_packet_buffer_get()
{
  // Placement-new starts the object's life; the caller still runs init()
  // or builds a received unit into it.
  return new (packet_pool.get()) vorn_socket_packet_buffer();
}

void vorn_socket_packet_buffer_put(vorn_socket_packet_buffer* packet)
{
  if (packet)
    packet_pool.put(packet);
}

void vorn_socket_packet_buffer_put_list(vorn_socket_packet_buffer** list)
{
  if (!list)
    return;
  vorn_socket_packet_buffer* packet = *list;
  while (packet) {
    vorn_socket_packet_buffer* next = packet->next;
    packet->free_data();
    vorn_socket_packet_buffer_put(packet);
    packet = next;
  }
  *list = nullptr;
}

void packet_buffer_pool_exit() {}

vorn_socket_packet_buffer* vorn_socket_packet_buffer_new(int type)
{
  vorn_socket_packet_buffer* packet = vorn_socket_packet_buffer_get();
  packet->init(type);
  return packet;
}

vorn_socket_packet_buffer* vorn_socket_packet_buffer_new_raw(const unsigned char* bytes, int n)
{
  return new (packet_pool.get()) vorn_socket_packet_buffer(bytes, n);
}

void vorn_socket_packet_buffer_free(vorn_socket_packet_buffer* packet)
{
  if (!packet)
    return;
  packet->free_data();
  vorn_socket_packet_buffer_put(packet);
}
