/*
 * Keeps a socket's bytes as a chain of fixed chunks: writers append at write_chunk, readers take
 * from first_chunk, and last_chunk lets a new chunk be linked without walking the list. A chunk is
 * released only once it is both full and fully read, so the last, partly filled chunk stays in the
 * chain as both read and write target. The chunk limit caps how many chunks may exist at once;
 * hitting it sets overflow, which the next new chunk or release clears.
 */
#include "vorn_socket_data_queue.h"

#include "vorn_log.h"

#include <cstring>

namespace {

void queue_warning(const char* text) { log_string(text, VORN_LOG_BAD_CALL, VORN_FAC_NETWORK); }

enum { LINE_LIMIT = VORN_FIXED_STRING_SIZE - 1 };

} // namespace

int vorn_socket_data_queue::try_create_new_buffer()
{
  // Example: with a limit of 4 and 4 chunks in the chain, no chunk is made and the caller stores
  // nothing more until a chunk is released.
  if (has_limit() && chunk_count >= chunk_limit) {
    overflow = 1;
    return 0;
  }
  private_socket_queue_buffer* chunk = private_socket_queue_buffer::get_buffer();
  if (!chunk) {
    log_string("Error in vorn_socket_data_queue::try_create_new_buffer(), memory allocation fail in "
               "private_socket_queue_buffer::get_buffer().",
               VORN_LOG_CRITICAL, VORN_FAC_NETWORK);
    return 0;
  }
  write_chunk = chunk;
  overflow = 0;
  if (!first_chunk)
    first_chunk = chunk;
  else
    last_chunk->next = chunk;
  last_chunk = chunk;
  ++chunk_count;
  return 1;
}

int vorn_socket_data_queue::add_byte(unsigned char byte)
{
  // A null write_chunk means the last chunk filled up or none exists, so a fresh one is needed
  // first.
  if (!write_chunk && !try_create_new_buffer())
    return 0;
  write_chunk->data[write_chunk->write_position++] = static_cast<char>(byte);
  if (write_chunk->is_full())
    write_chunk = nullptr;
  return 1;
}

int vorn_socket_data_queue::add_block(const void* bytes, int n)
{
  const unsigned char* source = static_cast<const unsigned char*>(bytes);
  int stored = 0;
  while (stored < n) {
    // At the limit the loop stops early, so the return can be less than n; the bytes already
    // stored stay queued.
    if (!write_chunk && !try_create_new_buffer())
      break;
    // Copy a run into the write chunk at once; the effect is the same as
    // appending byte by byte.
    int room = VORN_QUEUE_CHUNK_BYTES - write_chunk->write_position;
    int run = n - stored < room ? n - stored : room;
    memcpy(write_chunk->data + write_chunk->write_position, source + stored, run);
    write_chunk->write_position += run;
    stored += run;
    if (write_chunk->is_full())
      write_chunk = nullptr;
  }
  return stored;
}

int vorn_socket_data_queue::add_string(const char* text)
{
  if (!text)
    return 0;
  return add_block(text, static_cast<int>(strlen(text)));
}

void vorn_socket_data_queue::release_first_chunk()
{
  private_socket_queue_buffer* chunk = first_chunk;
  first_chunk = chunk->next;
  chunk->next = nullptr;
  if (write_chunk == chunk)
    write_chunk = nullptr;
  if (last_chunk == chunk)
    last_chunk = nullptr;
  private_socket_queue_buffer_release_list(&chunk);
  --chunk_count;
  overflow = 0;
}

int vorn_socket_data_queue::read_block(void* dest, int n)
{
  if (!first_chunk)
    return 0;
  if (first_chunk->read_position == first_chunk->write_position) {
    if (first_chunk->next)
      queue_warning("Warning in vorn_socket_data_queue::read_block(), top buffer empty in list of other buffers.");
    return 0;
  }
  char* out = static_cast<char*>(dest);
  int taken = 0;
  while (taken < n && first_chunk) {
    private_socket_queue_buffer* chunk = first_chunk;
    int available = chunk->write_position - chunk->read_position;
    int run = n - taken < available ? n - taken : available;
    memcpy(out + taken, chunk->data + chunk->read_position, run);
    chunk->read_position += run;
    taken += run;
    // A run that did not reach write_position means dest is full; the chunk stays first with its
    // read position advanced.
    if (chunk->read_position < chunk->write_position)
      break;
    if (chunk->is_full()) {
      release_first_chunk();
      continue;
    }
    // A fully read chunk that is not full is kept, since release_first_chunk is only called for
    // full chunks; stopping here means bytes in any later chunk are not read this call.
    if (chunk->next)
      queue_warning("Warning in vorn_socket_data_queue::read_block(), more buffers in list than expected.");
    break;
  }
  return taken;
}

int vorn_socket_data_queue::get_line(vorn_fixed_string& dest)
{
  dest.clear();
  if (!first_chunk)
    return 0;
  if (first_chunk->read_position == first_chunk->write_position) {
    if (first_chunk->next)
      queue_warning("Warning in vorn_socket_data_queue::get_line(), top buffer empty in list of other buffers.");
    return 0;
  }
  int stored = 0;
  while (first_chunk) {
    private_socket_queue_buffer* chunk = first_chunk;
    if (chunk->read_position == chunk->write_position)
      break;
    char byte = chunk->data[chunk->read_position++];
    // The chunk is released as soon as its last byte is taken, before the byte is examined, so a
    // line may span chunks.
    if (chunk->read_position == chunk->write_position) {
      if (chunk->is_full())
        release_first_chunk();
      else if (chunk->next)
        queue_warning("Warning in vorn_socket_data_queue::get_line(), more buffers in list than expected.");
    }
    // The line feed is consumed but not stored; an empty line and an empty queue both return 0.
    if (byte == '\n')
      return stored;
    dest.append_char(byte);
    if (++stored == LINE_LIMIT) {
      queue_warning("Warning in vorn_socket_data_queue::get_line(), dest buffer full.");
      return LINE_LIMIT;
    }
  }
  // Without a line feed the loop takes everything queued: the partial line is removed from the
  // queue and its length returned.
  return stored;
}

int vorn_socket_data_queue::copy_text_without_remove(vorn_fixed_string& dest)
{
  if (!first_chunk)
    return 1;
  dest.clear();
  if (first_chunk->read_position == first_chunk->write_position && first_chunk->next) {
    queue_warning("Warning in vorn_socket_data_queue::copy_text_without_remove(), top buffer empty in list of "
                  "other buffers.");
    return 0;
  }
  for (const private_socket_queue_buffer* chunk = first_chunk; chunk; chunk = chunk->next) {
    // A chunk after the first with nothing stored holds only the zero byte
    // it was handed out with.
    if (chunk != first_chunk && chunk->write_position == 0) {
      queue_warning("Warning in vorn_socket_data_queue::copy_text_without_remove(), bailing on data zero.");
      return 0;
    }
    for (int i = chunk->read_position; i < chunk->write_position; ++i) {
      char byte = chunk->data[i];
      if (byte == 0) {
        queue_warning("Warning in vorn_socket_data_queue::copy_text_without_remove(), bailing on data zero.");
        return 0;
      }
      dest.append_char(byte);
      // Text reaching LINE_LIMIT counts as a failure here, unlike get_line which returns the cut
      // line.
      if (dest.length >= LINE_LIMIT) {
        queue_warning("Warning in vorn_socket_data_queue::copy_text_without_remove(), dest buffer full.");
        return 0;
      }
    }
  }
  return 1;
}

int vorn_socket_data_queue::get_data_size() const
{
  int size = 0;
  for (const private_socket_queue_buffer* chunk = first_chunk; chunk; chunk = chunk->next)
    size += chunk->write_position - chunk->read_position;
  return size;
}

int vorn_socket_data_queue::get_remaining_space() const
{
  if (!has_limit())
    return -1;
  long long used = 0;
  for (const private_socket_queue_buffer* chunk = first_chunk; chunk; chunk = chunk->next)
    used += chunk->write_position;
  long long space = static_cast<long long>(chunk_limit) * VORN_QUEUE_CHUNK_BYTES - used;
  if (space < 0) {
    queue_warning("Warning in vorn_socket_data_queue::get_remaining_space(), negative available space?");
    return 0;
  }
  // Clamped to the int range for very large limits.
  return space > 0x7fffffff ? 0x7fffffff : static_cast<int>(space);
}

int vorn_socket_data_queue::is_empty() const
{
  if (!first_chunk)
    return 1;
  // A second chunk is taken to mean data is waiting.
  if (first_chunk->next)
    return 0;
  return first_chunk->read_position == first_chunk->write_position ? 1 : 0;
}

void vorn_socket_data_queue::clear()
{
  // Releases the whole chain and resets the counters; the chunk limit is kept, so the queue can be
  // reused.
  private_socket_queue_buffer_release_list(&first_chunk);
  write_chunk = nullptr;
  last_chunk = nullptr;
  chunk_count = 0;
  overflow = 0;
}

void vorn_socket_data_queue::release() { clear(); }
