#include "vorn_socket_queue_chunk.h"

#include <mutex>
#include <new>

namespace {

// The main thread's sockets and the updater thread's HTTP engine both take
// and release chunks; the mutex keeps the list whole. Neither allocating nor
// freeing happens under it.
std::mutex free_list_mutex;
private_socket_queue_buffer* free_list = nullptr;
int free_count = 0;

} // namespace

private_socket_queue_buffer* private_socket_queue_buffer::get_buffer()
{
  private_socket_queue_buffer* chunk = nullptr;
  {
    std::lock_guard<std::mutex> lock(free_list_mutex);
    if (free_list) {
      chunk = free_list;
      free_list = chunk->next;
      --free_count;
    }
  }
  if (!chunk)
    chunk = new (std::nothrow) private_socket_queue_buffer;
  if (!chunk)
    return nullptr;
  chunk->write_position = 0;
  chunk->read_position = 0;
  chunk->next = nullptr;
  chunk->data[0] = 0;
  return chunk;
}

void private_socket_queue_buffer_release_list(private_socket_queue_buffer** chain)
{
  if (!chain || !*chain)
    return;
  private_socket_queue_buffer* last = *chain;
  int count = 1;
  while (last->next) {
    last = last->next;
    ++count;
  }
  std::lock_guard<std::mutex> lock(free_list_mutex);
  last->next = free_list;
  free_list = *chain;
  free_count += count;
  *chain = nullptr;
}

int private_socket_queue_buffer_free_count()
{
  std::lock_guard<std::mutex> lock(free_list_mutex);
  return free_count;
}
