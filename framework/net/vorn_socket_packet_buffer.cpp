/*
 * Builds packets by appending after a two-byte type and reads them back from read_position; data
 * points at inline_storage until grow or copy_from moves it to the heap, and free_data moves it
 * back.
 */
#include "vorn_socket_packet_buffer.h"

#include "vorn_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The raw constructor keeps a received unit as it came, type bytes included, so reading starts
// past them at 2.
vorn_socket_packet_buffer::vorn_socket_packet_buffer(const unsigned char* bytes, int n)
    : next(nullptr), data(inline_storage), capacity(VORN_PACKET_INLINE_SIZE), read_position(2), length(0)
{
  add_data(bytes, n);
  if (length < VORN_PACKET_HEADER_SIZE) {
    report_short_data(n);
    // A unit shorter than the type, such as 1 byte, is padded with zeros to 2 bytes so get_type
    // and payload stay within the written bytes.
    while (length < VORN_PACKET_HEADER_SIZE)
      data[length++] = 0;
  }
}

void vorn_socket_packet_buffer::report_short_data(int n)
{
  char line[120];
  snprintf(line, sizeof line, "Error in vorn_socket_packet_buffer raw constructor, data len of %d is too short.",
           n);
  log_string(line, VORN_LOG_WARNING, VORN_FAC_NETWORK);
}

void vorn_socket_packet_buffer::init(int type)
{
  next = nullptr;
  data = inline_storage;
  capacity = VORN_PACKET_INLINE_SIZE;
  set_type(type);
  length = VORN_PACKET_HEADER_SIZE;
  read_position = VORN_PACKET_HEADER_SIZE;
}

void vorn_socket_packet_buffer::free_data()
{
  if (data != inline_storage)
    free(data);
  data = inline_storage;
  capacity = VORN_PACKET_INLINE_SIZE;
}

void vorn_socket_packet_buffer::copy_from(const vorn_socket_packet_buffer& source)
{
  if (&source == this)
    return;
  free_data();
  // Heap storage is matched in size; an inline source fits in this packet's inline storage.
  if (source.data != source.inline_storage) {
    unsigned char* storage = static_cast<unsigned char*>(malloc(source.capacity));
    if (storage) {
      data = storage;
      capacity = source.capacity;
    }
  }
  // Without the heap storage the copy keeps what fits inline.
  length = source.length <= capacity ? source.length : capacity;
  memcpy(data, source.data, length);
  read_position = source.read_position;
  next = nullptr;
}

void vorn_socket_packet_buffer::set_type(int type)
{
  data[0] = static_cast<unsigned char>(type & 0xff);
  data[1] = static_cast<unsigned char>((type >> 8) & 0xff);
}

// Little endian: bytes 0x34, 0x12 give type 0x1234.
int vorn_socket_packet_buffer::get_type() const { return data[0] | (data[1] << 8); }

int vorn_socket_packet_buffer::grow()
{
  if (capacity > VORN_PACKET_MAX_SIZE - 1)
    return 0;
  // Fourfold steps: 1024 to 4096 to 16384, and 16384 times 4 passes the cap check and is set to
  // exactly 65536; at 65536 the first check refuses further growth.
  int new_capacity = capacity * 4;
  if (new_capacity > VORN_PACKET_MAX_SIZE - 4)
    new_capacity = VORN_PACKET_MAX_SIZE;
  unsigned char* storage = static_cast<unsigned char*>(malloc(new_capacity));
  if (!storage)
    return 0;
  memcpy(storage, data, length);
  if (data != inline_storage)
    free(data);
  data = storage;
  capacity = new_capacity;
  return 1;
}

int vorn_socket_packet_buffer::add_byte(int byte)
{
  if (length >= capacity && !grow())
    return 0;
  data[length++] = static_cast<unsigned char>(byte);
  return 1;
}

int vorn_socket_packet_buffer::add_string(const char* text)
{
  if (!text)
    return 0;
  return add_data(reinterpret_cast<const unsigned char*>(text), static_cast<int>(strlen(text)));
}

int vorn_socket_packet_buffer::add_data(const unsigned char* bytes, int n)
{
  if (!bytes)
    return 0;
  while (n > 0) {
    // If growth fails partway, the bytes already copied stay appended although 0 is returned.
    if (length >= capacity && !grow())
      return 0;
    int room = capacity - length;
    int step = n < room ? n : room;
    memcpy(data + length, bytes, step);
    length += step;
    bytes += step;
    n -= step;
  }
  return 1;
}

int vorn_socket_packet_buffer::read_byte()
{
  // Past the end, 0 is returned, the same as a zero byte in the data.
  if (read_position >= length)
    return 0;
  return data[read_position++];
}

int vorn_socket_packet_buffer::read_data(unsigned char* dest, int n)
{
  if (n <= 0 || read_position >= length)
    return 0;
  int count = unread();
  if (count > n)
    count = n;
  memcpy(dest, data + read_position, count);
  read_position += count;
  return count;
}

int vorn_socket_packet_buffer::get_line(char* dest, int size)
{
  if (read_position >= length || size <= 0)
    return 0;
  if (size == 1 || data[read_position] == '\n') {
    // The line feed is consumed; with no room at all the byte is dropped.
    dest[0] = 0;
    ++read_position;
    return 1;
  }
  int copied = 0;
  while (read_position < length && copied < size - 1 && data[read_position] != '\n')
    dest[copied++] = static_cast<char>(data[read_position++]);
  dest[copied] = 0;
  if (read_position < length)
    ++read_position;
  // The count includes the terminator: a line "ab" followed by a line feed gives dest "ab" and
  // returns 3, and the line feed is consumed.
  return copied + 1;
}

int vorn_socket_packet_buffer::write_at_location(int byte, int offset)
{
  // offset counts from the payload, after the type; it is checked against capacity, so it may land
  // past length, and length is left unchanged.
  int at = offset + VORN_PACKET_HEADER_SIZE;
  if (offset < 0 || at >= capacity) {
    log_string("Error in vorn_socket_packet_buffer::write_at_location(), location out of range.",
               VORN_LOG_WARNING, VORN_FAC_NETWORK);
    return 0;
  }
  data[at] = static_cast<unsigned char>(byte);
  return 1;
}
