#pragma once
// The sending half of the frame layer. Packets are stored as units; the units
// stored between two write passes are gathered in a batch and packed as one
// frame (a multi-frame when several), deflated when that is not larger, and
// appended to the output queue from which the socket cuts its output buffers.
//
// Wire format of a frame: 2-byte little-endian payload length L, crypto type
// byte 0, kind byte (0x01 zlib stream, 0x10 multi-frame), then L - 1 data
// bytes. A multi-frame is a run of records: 2-byte little-endian length and
// that many bytes of one unit.
//
// Thread: the thread that owns the packet manager holding it (the main
// thread). It owns its output queue's chunks and its zlib stream.

#include "vorn_socket_data_queue.h"

#include <zlib.h>

struct vorn_socket_buffer;

enum {
  VORN_FRAME_MAX_UNIT = 65000,       // largest unit a sender stores
  VORN_FRAME_BATCH_SIZE = 65532,     // batch buffer and receive frame buffer
  VORN_FRAME_BUILD_SIZE = 65530,     // kind byte + data, and the inflate area
  VORN_FRAME_MAX_PAYLOAD = 65529,    // largest kind + data a sender sends
  VORN_FRAME_KIND_ZLIB = 0x01,
  VORN_FRAME_KIND_MULTI = 0x10,
  VORN_FRAME_FLAG_COMPRESS = 0x01,
  VORN_FRAME_FLAG_BATCH = 0x10,
  VORN_FRAME_COMPRESS_MIN = 12,      // shorter data is never worth a zlib header
};

class vorn_socket_packet_framer {
public:
  vorn_socket_data_queue output_queue;
  int flags;
  unsigned char batch[VORN_FRAME_BATCH_SIZE];
  int batch_length;
  int batch_count;
  int error_flag;

  vorn_socket_packet_framer();
  ~vorn_socket_packet_framer();
  vorn_socket_packet_framer(const vorn_socket_packet_framer&) = delete;
  vorn_socket_packet_framer& operator=(const vorn_socket_packet_framer&) = delete;

  void init();
  void add_frame(const unsigned char* bytes, int n);
  int store_frame(const unsigned char* bytes, int n);
  int store_frame_internal(const unsigned char* bytes, int n);
  int flush_batch();
  int pack_outgoing_frame(const unsigned char* bytes, int n, int kind);
  int try_compress_frame(unsigned char* out, int out_size, const unsigned char* bytes, int n, int kind);
  int has_output();
  int transfer_to(vorn_socket_buffer& buffer);
  int read_output(unsigned char* dest, int n);
  int set_flags(int new_flags);
  int store_frame_unchecked(int n);

private:
  // Kept between frames and reset for each one: the output is the same as a
  // fresh stream's, without zlib's allocations for every frame.
  z_stream deflater_;
  int deflater_ready_;
};
