/*
 * Turns outgoing units into length-prefixed frames on the output queue. store_frame checks a unit
 * and, with batching on, appends it to the batch as a record with a 2-byte length, flushing the
 * batch first when the unit would not fit. flush_batch packs one record alone, or the whole run as
 * a multi-frame, through pack_outgoing_frame. That call deflates through try_compress_frame and
 * queues a 3-byte header plus the frame. transfer_to and read_output flush a pending batch before
 * draining the queue, so units wait only until the next write; any unit lost on the way sets
 * error_flag, which init() clears.
 */
#include "vorn_socket_packet_framer.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_socket_buffer.h"

#include <cstdio>
#include <cstring>

namespace {

void framer_error(const char* text) { log_string(text, VORN_LOG_ERROR, VORN_FAC_NETWORK); }

// Writes the low byte first: 300 (0x012C) becomes 0x2C, 0x01.
void put_le16(unsigned char* at, int value)
{
  at[0] = static_cast<unsigned char>(value & 0xff);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xff);
}

}  // namespace

vorn_socket_packet_framer::vorn_socket_packet_framer() : deflater_ready_(0)
{
  // Zeroing sets zalloc, zfree and opaque to null, which zlib needs before deflateInit; the stream
  // itself is created on the first frame worth compressing.
  memset(&deflater_, 0, sizeof deflater_);
  init();
}

vorn_socket_packet_framer::~vorn_socket_packet_framer()
{
  // deflateEnd is called only for a stream that deflateInit created; a framer that never
  // compressed has none.
  if (deflater_ready_)
    deflateEnd(&deflater_);
  output_queue.release();
}

void vorn_socket_packet_framer::init()
{
  output_queue.clear();
  output_queue.chunk_limit = VORN_QUEUE_NO_LIMIT;
  // Compression and batching start on; set_flags changes them.
  flags = VORN_FRAME_FLAG_COMPRESS | VORN_FRAME_FLAG_BATCH;
  batch_length = 0;
  batch_count = 0;
  error_flag = 0;
}

// Failures are not returned here; they leave error_flag set for the owner to inspect.
void vorn_socket_packet_framer::add_frame(const unsigned char* bytes, int n)
{
  if (!store_frame(bytes, n))
    error_flag = 1;
}

int vorn_socket_packet_framer::store_frame_unchecked(int n)
{
  char line[160];
  snprintf(line, sizeof line,
           "Error in vorn_socket_packet_framer::store_frame_unchecked(), cannot build frame with input "
           "data size of %d.",
           n);
  framer_error(line);
  return 0;
}

int vorn_socket_packet_framer::store_frame(const unsigned char* bytes, int n)
{
  // Rejects empty, oversized or null input before anything is batched; the helper only logs and
  // returns 0.
  if (n < 1 || n > VORN_FRAME_MAX_UNIT || !bytes)
    return store_frame_unchecked(n);
  // Without batching, each unit becomes its own frame of kind 0, with no record length inside.
  if (!(flags & VORN_FRAME_FLAG_BATCH))
    return pack_outgoing_frame(bytes, n, 0);
  // Subtracting first avoids overflowing batch_length + n. Example: batch_length 64990 and n 20
  // leave 10 < 20, so the old batch goes out first and the unit starts a new one at offset 0.
  if (VORN_FRAME_MAX_UNIT - batch_length < n)
    flush_batch();
  return store_frame_internal(bytes, n);
}

int vorn_socket_packet_framer::store_frame_internal(const unsigned char* bytes, int n)
{
  // Records count their 2-byte prefix in batch_length, so a batch tops out at 65002 bytes, inside
  // the 65532-byte buffer.
  if (batch_length + n > VORN_FRAME_MAX_UNIT) {
    char line[160];
    snprintf(line, sizeof line,
             "Error in vorn_socket_packet_framer::store_frame_internal(), bad data lengths %d and %d.", n,
             batch_length);
    framer_error(line);
    return 0;
  }
  put_le16(batch + batch_length, n);
  memcpy(batch + batch_length + 2, bytes, n);
  batch_length += n + 2;
  ++batch_count;
  return 1;
}

int vorn_socket_packet_framer::flush_batch()
{
  // An empty batch returns 0 but sets no error, so callers may flush without checking first.
  if (batch_count == 0) {
    batch_length = 0;
    return 0;
  }
  int result;
  // A lone unit drops its 2-byte record prefix and goes out as a plain frame; two or more keep
  // their prefixes inside one multi-frame.
  if (batch_count == 1)
    result = pack_outgoing_frame(batch + 2, batch_length - 2, 0);
  else
    result = pack_outgoing_frame(batch, batch_length, VORN_FRAME_KIND_MULTI);
  // The batch is emptied even when packing failed.
  batch_length = 0;
  batch_count = 0;
  // The batch's units are lost; the owner must learn of it as of any unit
  // that could not be stored.
  if (!result)
    error_flag = 1;
  return result;
}

int vorn_socket_packet_framer::try_compress_frame(unsigned char* out, int out_size, const unsigned char* bytes,
                                                  int n, int kind)
{
  // Returns the frame size (kind byte plus data), or 0 on failure.
  if (out_size < 1 || n < 0)
    return 0;
  // Compression is tried only when it is switched on and the data has at least 12 bytes; shorter
  // data goes out raw.
  if ((flags & VORN_FRAME_FLAG_COMPRESS) && n >= VORN_FRAME_COMPRESS_MIN) {
    if (!deflater_ready_) {
      if (deflateInit(&deflater_, Z_DEFAULT_COMPRESSION) != Z_OK) {
        framer_error("Error in vorn_socket_packet_framer::try_compress_frame(), zlib init failed?");
        return 0;
      }
      deflater_ready_ = 1;
    } else if (deflateReset(&deflater_) != Z_OK) {
      framer_error("Error in vorn_socket_packet_framer::try_compress_frame(), zlib init failed?");
      return 0;
    }
    deflater_.next_in = const_cast<unsigned char*>(bytes);
    deflater_.avail_in = static_cast<uInt>(n);
    // Compressed bytes start after the kind byte in out[0].
    deflater_.next_out = out + 1;
    deflater_.avail_out = static_cast<uInt>(out_size - 1);
    // Z_FINISH in one call must end the stream; running out of output room fails the frame instead
    // of falling back to raw.
    if (deflate(&deflater_, Z_FINISH) != Z_STREAM_END) {
      framer_error("Error in vorn_socket_packet_framer::try_compress_frame(), zlib deflate failed.");
      return 0;
    }
    if (deflater_.avail_in != 0) {
      framer_error(
          "Error in vorn_socket_packet_framer::try_compress_frame(), zlib deflate left behind available "
          "bytes.");
      return 0;
    }
    int compressed = static_cast<int>(deflater_.total_out);
    // Compression is kept unless it grew the data: 100 bytes deflated to 60 return 61 with the
    // zlib bit set, while 20 bytes that deflate to 25 go out raw as 21.
    if (compressed <= n) {
      out[0] = static_cast<unsigned char>(kind | VORN_FRAME_KIND_ZLIB);
      return 1 + compressed;
    }
  }
  // The raw copy must fit after the kind byte.
  if (n > out_size - 1)
    return 0;
  out[0] = static_cast<unsigned char>(kind);
  memcpy(out + 1, bytes, n);
  return 1 + n;
}

int vorn_socket_packet_framer::pack_outgoing_frame(const unsigned char* bytes, int n, int kind)
{
  // The build area holds 65530 bytes, one more than the largest payload, so an oversized frame can
  // be built and is then refused below.
  unsigned char frame[VORN_FRAME_BUILD_SIZE];
  int size = try_compress_frame(frame, sizeof frame, bytes, n, kind);
  if (size == 0)
    return 0;
  if (size > VORN_FRAME_MAX_PAYLOAD) {
    char line[160];
    snprintf(line, sizeof line,
             "Error in vorn_socket_packet_framer::pack_outgoing_frame(), final frame size %d is too large.",
             size);
    framer_error(line);
    return 0;
  }
  int room = output_queue.get_remaining_space();
  // The room check applies only when the queue reports non-negative remaining space and has a
  // positive chunk limit; the extra 3 covers the header.
  if (room >= 0 && output_queue.chunk_limit > 0 && room < size + 3) {
    framer_error(
        "Warning in vorn_socket_packet_framer::pack_outgoing_frame(), out of space in outgoing data queue.");
    return 0;
  }
  unsigned char header[3];
  put_le16(header, size);
  // The third header byte is the crypto type, which is 0 for every frame built here.
  header[2] = 0;
  if (output_queue.add_block(reinterpret_cast<const char*>(header), 3) != 3 ||
      output_queue.add_block(reinterpret_cast<const char*>(frame), size) != size)
    return 0;
  return 1;
}

// A pending batch counts as output even though it is not yet packed.
int vorn_socket_packet_framer::has_output() { return batch_count > 0 || !output_queue.is_empty(); }

int vorn_socket_packet_framer::transfer_to(vorn_socket_buffer& buffer)
{
  int room = VORN_SOCKET_BUFFER_MAX_FILL - buffer.length;
  // The batch is packed only while the queue holds less than the buffer can take; otherwise queued
  // frames fill the buffer and the batch keeps gathering units.
  if (batch_count > 0 && output_queue.get_data_size() < room)
    flush_batch();
  return buffer.fill_from_queue(&output_queue);
}

int vorn_socket_packet_framer::read_output(unsigned char* dest, int n)
{
  // The same rule as transfer_to, with n as the room.
  if (batch_count > 0 && output_queue.get_data_size() < n)
    flush_batch();
  if (n <= 0)
    return 0;
  return output_queue.read_block(reinterpret_cast<char*>(dest), n);
}

int vorn_socket_packet_framer::set_flags(int new_flags)
{
  // Flushes under the old flags, so units already batched are packed with the settings in force
  // when they were stored; the flush result is returned, which is 0 also when nothing was batched.
  int result = flush_batch();
  flags = new_flags;
  return result;
}
