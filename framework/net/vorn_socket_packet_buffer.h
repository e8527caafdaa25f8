#pragma once
// The framework's packet: a 16-bit little-endian type followed by a payload,
// built by appending and read back from a read position. A packet holds at
// most 65536 bytes with its type: 1024 inline, then heap storage growing
// fourfold (4096, 16384, 65536).
//
// Packet objects are pooled: take one with vorn_socket_packet_buffer_get(),
// run init() (to send) or the raw constructor (for a received unit), and give
// it back with free_data() + vorn_socket_packet_buffer_put() or
// vorn_socket_packet_buffer_put_list().
//
// Thread: main thread only (the pool has no lock). A packet owns its heap
// storage; whoever holds the pointer owns the packet.

enum {
  VORN_PACKET_INLINE_SIZE = 1024,
  VORN_PACKET_MAX_SIZE = 65536,
  VORN_PACKET_HEADER_SIZE = 2,
};

struct vorn_socket_packet_buffer {
  vorn_socket_packet_buffer* next;
  unsigned char inline_storage[VORN_PACKET_INLINE_SIZE];
  unsigned char* data;
  int capacity;
  int read_position;
  int length;

  vorn_socket_packet_buffer() { init(0); }
  vorn_socket_packet_buffer(const unsigned char* bytes, int n);
  // Copies would share inline storage by pointer: use copy_from().
  vorn_socket_packet_buffer(const vorn_socket_packet_buffer&) = delete;
  vorn_socket_packet_buffer& operator=(const vorn_socket_packet_buffer&) = delete;

  void init(int type);
  void free_data();
  void copy_from(const vorn_socket_packet_buffer& source);
  void set_type(int type);
  int get_type() const;
  int add_byte(int byte);
  int add_string(const char* text);
  int add_data(const unsigned char* bytes, int n);
  int add_data(const char* bytes, int n) { return add_data(reinterpret_cast<const unsigned char*>(bytes), n); }
  int grow();
  int read_byte();
  int read_data(unsigned char* dest, int n);
  int read_data(char* dest, int n) { return read_data(reinterpret_cast<unsigned char*>(dest), n); }
  int get_line(char* dest, int size);
  int write_at_location(int byte, int offset);

  // Payload bytes after the type, and the unread ones.
  const unsigned char* payload() const { return data + VORN_PACKET_HEADER_SIZE; }
  int payload_length() const { return length - VORN_PACKET_HEADER_SIZE; }
  int unread() const { return length > read_position ? length - read_position : 0; }

private:
  void report_short_data(int n);
};

vorn_socket_packet_buffer* vorn_socket_packet_buffer_get();
void vorn_socket_packet_buffer_put(vorn_socket_packet_buffer* packet);
// Frees each packet's heap storage, returns it to the pool and empties *list.
void vorn_socket_packet_buffer_put_list(vorn_socket_packet_buffer** list);
// Run at exit, registered when the pool is built. Pooled packets are never
// given back, so there is nothing for it to do.
void packet_buffer_pool_exit();

// Convenience for senders: a pooled packet initialised with a type.
vorn_socket_packet_buffer* vorn_socket_packet_buffer_new(int type);
// A pooled packet made from a received unit (the raw constructor).
vorn_socket_packet_buffer* vorn_socket_packet_buffer_new_raw(const unsigned char* bytes, int n);
// Convenience for the packet's last holder: free_data() and back to the pool.
void vorn_socket_packet_buffer_free(vorn_socket_packet_buffer* packet);
