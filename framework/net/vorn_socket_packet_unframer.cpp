/*
 * Turns the bytes in input_queue into units. frame_ready reads a 3-byte header (a little-endian
 * length followed by a crypto byte) and waits until the whole payload has been queued.
 * try_pull_frame copies the payload into frame_buffer, requires crypto 0, checks the kind byte,
 * inflates zlib frames, and marks the frame as plain or multi. get_frame then hands out a plain
 * frame whole, or a multi frame's 2-byte-length records one per call. Between calls, frame_pointer
 * and data_size track the unread rest, header_read_ remembers a header whose payload is still
 * arriving, and skip_remaining_ counts the bytes of a refused frame that are discarded as they
 * arrive.
 */
#include "vorn_socket_packet_unframer.h"

#include "vorn_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void unframer_log(const char* text, int category = VORN_LOG_ERROR)
{
  log_string(text, category, VORN_FAC_NETWORK);
}

// The low byte comes first, so 0x34 0x12 gives 0x1234.
int get_le16(const unsigned char* at) { return at[0] | (at[1] << 8); }

}  // namespace

vorn_socket_packet_unframer::vorn_socket_packet_unframer() : inflater_ready_(0)
{
  // Zeroing leaves the zlib allocator fields null, which selects the default allocators.
  // inflateInit happens only at the first compressed frame.
  memset(&inflater_, 0, sizeof inflater_);
  init();
}

vorn_socket_packet_unframer::~vorn_socket_packet_unframer()
{
  // inflater_ready_ is set only after inflateInit succeeded, so inflateEnd is never called on a
  // stream that was never set up.
  if (inflater_ready_)
    inflateEnd(&inflater_);
  input_queue.release();
}

void vorn_socket_packet_unframer::init()
{
  input_queue.clear();
  input_queue.chunk_limit = VORN_QUEUE_NO_LIMIT;
  plain_frame = 0;
  multi_frame = 0;
  frame_pointer = nullptr;
  data_size = 0;
  crypto_type = 0;
  header_read_ = 0;
  skip_remaining_ = 0;
}

// crypto_type and skip_remaining_ are kept, so a skip in progress survives a frame being dropped.
void vorn_socket_packet_unframer::reset_frame_state()
{
  plain_frame = 0;
  multi_frame = 0;
  frame_pointer = nullptr;
  data_size = 0;
  header_read_ = 0;
}

void vorn_socket_packet_unframer::drop_frame() { reset_frame_state(); }

// Discards queued bytes in blocks of up to 4096 bytes and returns 1 only once every refused byte
// is gone; otherwise it waits for more input.
int vorn_socket_packet_unframer::skip_refused_payload()
{
  char scratch[4096];
  while (skip_remaining_ > 0) {
    int want = std::min<int>(skip_remaining_, sizeof scratch);
    int got = input_queue.read_block(scratch, want);
    if (got <= 0)
      break;
    skip_remaining_ -= got;
  }
  return skip_remaining_ == 0;
}

void vorn_socket_packet_unframer::read_header()
{
  unsigned char header[3];
  // frame_ready calls this only once at least 3 bytes are queued, so the read is complete.
  input_queue.read_block(reinterpret_cast<char*>(header), 3);
  // The length counts the kind byte plus the payload.
  int length = get_le16(header);
  crypto_type = header[2];
  if (length < 1 || length > VORN_FRAME_BATCH_SIZE) {
    char line[200];
    snprintf(line, sizeof line,
             "Error in vorn_socket_packet_unframer::read_header(), frame length %d out of range 1 to %d, "
             "frame skipped.",
             length, VORN_FRAME_BATCH_SIZE);
    unframer_log(line);
    // header_read_ stays 0, so once the skip is done the next loop reads a fresh header.
    skip_remaining_ = length;
    data_size = 0;
    header_read_ = 0;
    return;
  }
  data_size = length;
  header_read_ = 1;
}

int vorn_socket_packet_unframer::frame_ready()
{
  // A decoded frame with units still to hand out needs no more input.
  if (plain_frame || multi_frame)
    return 1;
  for (;;) {
    if (skip_remaining_ > 0 && !skip_refused_payload())
      return 0;
    if (header_read_)
      break;
    if (input_queue.get_data_size() < 3)
      return 0;
    read_header();
  }
  // With length 100 and 60 bytes queued this returns 0, and the header is kept for the next call.
  return input_queue.get_data_size() >= data_size ? 1 : 0;
}

// One zlib stream is reused and reset for each frame. Each frame must be a complete zlib stream
// consumed exactly: Z_FINISH has to reach Z_STREAM_END with no input left over.
int vorn_socket_packet_unframer::zlib_decompress()
{
  unsigned char inflated[VORN_FRAME_BUILD_SIZE];
  if (!inflater_ready_) {
    if (inflateInit(&inflater_) != Z_OK) {
      unframer_log("Error in vorn_socket_packet_unframer::zlib_decompress(), zlib init failed?");
      data_size = 0;
      return 0;
    }
    inflater_ready_ = 1;
  } else if (inflateReset(&inflater_) != Z_OK) {
    unframer_log("Error in vorn_socket_packet_unframer::zlib_decompress(), zlib init failed?");
    data_size = 0;
    return 0;
  }
  // The input lies in frame_buffer, so the output goes to a separate array first and is copied
  // back afterwards.
  inflater_.next_in = frame_pointer;
  inflater_.avail_in = static_cast<uInt>(data_size);
  inflater_.next_out = inflated;
  inflater_.avail_out = sizeof inflated;
  if (inflate(&inflater_, Z_FINISH) != Z_STREAM_END) {
    unframer_log("Error in vorn_socket_packet_unframer::zlib_decompress(), zlib inflate failed.");
    data_size = 0;
    return 0;
  }
  if (inflater_.avail_in != 0) {
    unframer_log(
        "Error in vorn_socket_packet_unframer::zlib_decompress(), zlib inflate left behind available bytes.");
    data_size = 0;
    return 0;
  }
  int size = static_cast<int>(inflater_.total_out);
  memcpy(frame_buffer, inflated, size);
  frame_pointer = frame_buffer;
  data_size = size;
  return 1;
}

int vorn_socket_packet_unframer::try_pull_frame()
{
  int got = input_queue.read_block(reinterpret_cast<char*>(frame_buffer), data_size);
  // Cleared before any check, so whether or not this frame decodes, the next frame_ready reads a
  // new header.
  header_read_ = 0;
  if (got != data_size) {
    // frame_ready() promised the bytes; anything else means the queue lied.
    unframer_log("Error in vorn_socket_packet_unframer::try_pull_frame(), short read from input queue.");
    drop_frame();
    return 0;
  }
  if (crypto_type != 0) {
    char line[160];
    snprintf(line, sizeof line,
             "Error in vorn_socket_packet_unframer::try_pull_frame(), crypto type %d not supported.",
             crypto_type);
    unframer_log(line);
    drop_frame();
    return 0;
  }
  // The first byte is the kind, and the decrement leaves data_size counting only the payload; a
  // frame of length 1 therefore yields an empty unit.
  int kind = frame_buffer[0];
  --data_size;
  frame_pointer = frame_buffer + 1;
  if (kind & VORN_FRAME_KIND_ZLIB) {
    if (!zlib_decompress()) {
      drop_frame();
      return 0;
    }
  } else if (kind & ~VORN_FRAME_KIND_MULTI) {
    char line[160];
    snprintf(line, sizeof line,
             "Error in vorn_socket_packet_unframer::try_pull_frame(), compression type %d not supported.", kind);
    unframer_log(line);
    drop_frame();
    return 0;
  }
  if (kind & VORN_FRAME_KIND_MULTI)
    multi_frame = 1;
  else
    plain_frame = 1;
  return 1;
}

// Copies n bytes from frame_pointer. When dest_size is smaller than n, it logs an error and copies
// only dest_size bytes, or nothing when dest_size is negative. When the destination is big enough
// but smaller than VORN_FRAME_MAX_UNIT, it only warns.
int vorn_socket_packet_unframer::copy_unit(unsigned char* dest, int dest_size, int n, const char* too_small,
                                           const char* warning)
{
  char line[200];
  int copied = n;
  if (dest_size < n) {
    snprintf(line, sizeof line, too_small, dest_size, n);
    unframer_log(line);
    copied = dest_size < 0 ? 0 : dest_size;
  } else if (dest_size < VORN_FRAME_MAX_UNIT) {
    snprintf(line, sizeof line, warning, dest_size, VORN_FRAME_MAX_UNIT);
    unframer_log(line, VORN_LOG_BAD_CALL);
  }
  if (copied > 0)
    memcpy(dest, frame_pointer, copied);
  return copied;
}

int vorn_socket_packet_unframer::get_frame(unsigned char* dest, int dest_size)
{
  // Cleared first so that a 0 return can be told apart from a 0-byte unit through unit_handed_out.
  unit_handed_out_ = 0;
  if (!frame_ready())
    return 0;
  // A null frame_pointer means no frame has been decoded yet, so one is pulled now.
  if (!frame_pointer && !try_pull_frame())
    return 0;
  if (!frame_pointer) {
    char line[200];
    snprintf(line, sizeof line,
             "Error in vorn_socket_packet_unframer::get_frame(), null internal frame, fp %d, mfp %d, ds %d.",
             plain_frame, multi_frame, data_size);
    unframer_log(line);
    reset_frame_state();
    return 0;
  }
  if (plain_frame) {
    int copied = copy_unit(dest, dest_size, data_size,
                           "Error in vorn_socket_packet_unframer::get_frame(), destination size %d is too "
                           "small for frame of size %d.",
                           "Warning in vorn_socket_packet_unframer::get_frame(), destination size %d is "
                           "smaller than %d, possible data loss in the future.");
    reset_frame_state();
    unit_handed_out_ = 1;
    return copied;
  }
  // A record needs its 2-byte length; a trailing single byte is as broken
  // as a length that runs past the data.
  int n = data_size >= 2 ? get_le16(frame_pointer) : 2;
  // With 7 bytes left, a record length of 5 fits exactly (5 <= 7-2). A length of 6 does not fit,
  // and the rest of the frame is dropped.
  if (data_size < 2 || n > data_size - 2) {
    char line[200];
    snprintf(line, sizeof line,
             "Error in vorn_socket_packet_unframer::get_frame(), internal frame size is %d, remaining data "
             "size %d.",
             n, data_size - 2);
    unframer_log(line);
    reset_frame_state();
    return 0;
  }
  frame_pointer += 2;
  data_size -= 2;
  int copied = copy_unit(dest, dest_size, n,
                         "Error in vorn_socket_packet_unframer::get_frame(), multi destination size %d is too "
                         "small for frame of size %d.",
                         "Warning in vorn_socket_packet_unframer::get_frame(), multi destination size %d is "
                         "smaller than %d, possible data loss in the future.");
  // Moves past the record so the next call reads the next length; when nothing is left, the next
  // call starts on a new header.
  frame_pointer += n;
  data_size -= n;
  if (data_size == 0)
    reset_frame_state();
  unit_handed_out_ = 1;
  return copied;
}
