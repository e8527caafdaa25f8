#pragma once
// The receiving half of the frame layer: collects a socket's bytes in its
// input queue, recognises whole frames, inflates compressed ones and hands
// out their units one at a time (see vorn_socket_packet_framer.h for the
// wire format).
//
// A header whose length the frame buffer cannot hold (above 65532), or that
// holds no kind byte (0), is refused: its payload is skipped as it arrives so
// that the stream stays in step, and nothing is stored past the buffer.
//
// Thread: the thread that owns the packet manager holding it (the main
// thread). It owns its input queue's chunks and its zlib stream.

#include "vorn_socket_data_queue.h"
#include "vorn_socket_packet_framer.h"

#include <zlib.h>

class vorn_socket_packet_unframer {
public:
  vorn_socket_data_queue input_queue;
  unsigned char frame_buffer[VORN_FRAME_BATCH_SIZE];
  int plain_frame;
  int multi_frame;
  unsigned char* frame_pointer;
  int data_size;
  int crypto_type;

  vorn_socket_packet_unframer();
  ~vorn_socket_packet_unframer();
  vorn_socket_packet_unframer(const vorn_socket_packet_unframer&) = delete;
  vorn_socket_packet_unframer& operator=(const vorn_socket_packet_unframer&) = delete;

  void init();
  int frame_ready();
  int get_frame(unsigned char* dest, int dest_size);
  void read_header();
  int try_pull_frame();
  int zlib_decompress();

  // Bytes of a refused frame still to be thrown away as they arrive.
  int skip_remaining() const { return skip_remaining_; }
  // Whether the last get_frame handed out a unit: a 0-byte unit (a frame of
  // length 1, or an empty record) returns 0 just as no unit does.
  int unit_handed_out() const { return unit_handed_out_; }

private:
  void reset_frame_state();
  void drop_frame();
  int skip_refused_payload();
  int copy_unit(unsigned char* dest, int dest_size, int n, const char* too_small, const char* warning);

  int header_read_;
  int skip_remaining_;
  int unit_handed_out_ = 0;
  z_stream inflater_;
  int inflater_ready_;
};
