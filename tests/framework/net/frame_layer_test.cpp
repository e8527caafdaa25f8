/*
 * Tests the frame layer, where a framer turns stored units into wire frames and an unframer turns
 * a byte stream back into units. As raw_frame lays it out, a frame is a two-byte little-endian
 * length counting the kind byte and payload, then a crypto byte, a kind byte and the payload. The
 * tests use kind 0 for raw, 0x01 for zlib-compressed and 0x10 for a batch of records, each record
 * a two-byte length and its data. Helpers drain framer output, feed bytes into the unframer's
 * input queue and pull every ready unit. The tests check exact wire bytes, round trips under any
 * split of the stream, and that bad frames are dropped with a log line while the next frame still
 * arrives.
 */
#include "log_capture.h"
#include "vorn_socket_buffer.h"
#include "vorn_socket_packet_framer.h"
#include "vorn_socket_packet_unframer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> bytes;

bytes text_bytes(const std::string& text) { return bytes(text.begin(), text.end()); }

// Byte i is (i*7+seed) mod 256, so seed 0 gives 0, 7, 14, and the pattern repeats every 256 bytes.
bytes numbered(int n, int seed = 0)
{
  bytes out(n);
  for (int i = 0; i < n; ++i)
    out[i] = static_cast<unsigned char>((i * 7 + seed) & 0xff);
  return out;
}

// Bytes that deflate cannot shrink.
bytes noise(int n, unsigned seed = 12345)
{
  bytes out(n);
  for (int i = 0; i < n; ++i) {
    // A linear congruential step; each output byte is bits 16 to 23 of the new state.
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<unsigned char>(seed >> 16);
  }
  return out;
}

// Pulls output in 5000-byte reads until read_output reports nothing more, zero or negative.
bytes drain(vorn_socket_packet_framer& framer)
{
  bytes out;
  unsigned char chunk[5000];
  for (;;) {
    int n = framer.read_output(chunk, sizeof chunk);
    if (n <= 0)
      break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return out;
}

// Loops while frame_ready reports a unit. A get_frame result of 0 is skipped, so empty units are
// lost here; ZeroByteUnitsAreHandedOutAsUnits therefore checks unit_handed_out instead. dest is
// static so the 64 KiB buffer stays off the stack.
std::vector<bytes> take_all(vorn_socket_packet_unframer& unframer)
{
  std::vector<bytes> units;
  static unsigned char dest[65536];
  while (unframer.frame_ready()) {
    int n = unframer.get_frame(dest, 65530);
    if (n > 0)
      units.push_back(bytes(dest, dest + n));
  }
  return units;
}

void feed(vorn_socket_packet_unframer& unframer, const bytes& data)
{
  // Empty data is skipped rather than passed to add_block with a length of 0.
  if (!data.empty())
    unframer.input_queue.add_block(data.data(), static_cast<int>(data.size()));
}

// zlib's uncompress writes at most 70000 bytes. Any error, including output too large to fit,
// gives an empty vector.
bytes inflate_all(const unsigned char* data, int n)
{
  bytes out(70000);
  uLongf size = out.size();
  if (uncompress(out.data(), &size, data, n) != Z_OK)
    return bytes();
  out.resize(size);
  return out;
}

// A frame as a peer might send it, with any header values.
bytes raw_frame(int length, int crypto, int kind, const bytes& data)
{
  // Only the low 16 bits of length are written, low byte first. data may be shorter or longer than
  // length claims, which lets tests build malformed frames.
  bytes out(4 + data.size());
  out[0] = static_cast<unsigned char>(length & 0xff);
  out[1] = static_cast<unsigned char>(length >> 8);
  out[2] = static_cast<unsigned char>(crypto);
  out[3] = static_cast<unsigned char>(kind);
  std::copy(data.begin(), data.end(), out.begin() + 4);
  return out;
}

// The length is size+1 because it also covers the kind byte, so a 5-byte unit gives length 6.
bytes plain_frame(const bytes& unit) { return raw_frame(static_cast<int>(unit.size()) + 1, 0, 0, unit); }

struct FrameLayer : ::testing::Test {
  std::unique_ptr<vorn_socket_packet_framer> framer{new vorn_socket_packet_framer};
  std::unique_ptr<vorn_socket_packet_unframer> unframer{new vorn_socket_packet_unframer};

  void store(const bytes& unit) { framer->add_frame(unit.data(), static_cast<int>(unit.size())); }
};

TEST_F(FrameLayer, LonePacketIsOnePlainFrame)
{
  store(text_bytes("hello"));
  bytes wire = drain(*framer);
  // Length 6 (kind byte plus five bytes), crypto 0, kind 0, then the payload.
  bytes expected = {6, 0, 0, 0x00, 'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(expected, wire);
}

TEST_F(FrameLayer, PacketsBetweenTwoWritePassesShareOneMultiFrame)
{
  store(text_bytes("abcde"));
  store(text_bytes("1234567"));
  bytes wire = drain(*framer);
  // Both units wait in one batch until drain triggers the write pass. Length 17 is the kind byte
  // plus records of 2+5 and 2+7 bytes.
  bytes expected = {17, 0, 0, 0x10, 5, 0, 'a', 'b', 'c', 'd', 'e', 7, 0, '1', '2', '3', '4', '5', '6', '7'};
  EXPECT_EQ(expected, wire);
  EXPECT_FALSE(framer->has_output());
}

TEST_F(FrameLayer, RepetitiveTextGoesCompressedAndInflatesBack)
{
  std::string text;
  while (text.size() < 1000)
    text += "The orc swings at you. ";
  text.resize(1000);
  store(text_bytes(text));
  bytes wire = drain(*framer);
  ASSERT_GT(wire.size(), 4u);
  // length counts the kind byte, so the compressed payload is length-1 bytes starting at offset 4.
  int length = wire[0] | (wire[1] << 8);
  EXPECT_EQ(static_cast<int>(wire.size()) - 3, length);
  EXPECT_EQ(0, wire[2]);
  EXPECT_EQ(0x01, wire[3]);
  // A length under 1000 shows that compression shrank the unit.
  EXPECT_LT(length, 1000);
  EXPECT_EQ(text_bytes(text), inflate_all(wire.data() + 4, length - 1));

  feed(*unframer, wire);
  std::vector<bytes> units = take_all(*unframer);
  ASSERT_EQ(1u, units.size());
  EXPECT_EQ(text_bytes(text), units[0]);
}

TEST_F(FrameLayer, IncompressibleDataGoesRaw)
{
  bytes unit = noise(500);
  store(unit);
  bytes wire = drain(*framer);
  // 504 is 4 header bytes plus the 500 payload bytes, so the unit went out uncompressed with kind
  // 0.
  ASSERT_EQ(504u, wire.size());
  EXPECT_EQ(0x00, wire[3]);
}

TEST_F(FrameLayer, UnitSizeLimits)
{
  log_capture log;
  // 65000 bytes is the largest unit accepted; one byte more sets error_flag and logs the size.
  bytes largest = noise(65000);
  store(largest);
  EXPECT_EQ(0, framer->error_flag);
  bytes too_large = noise(65001);
  store(too_large);
  EXPECT_EQ(1, framer->error_flag);
  EXPECT_TRUE(log.contains("Error in vorn_socket_packet_framer::store_frame_unchecked(), cannot build frame with "
                           "input data size of 65001."));
  framer->error_flag = 0;
  // A zero-length unit is refused with error_flag as well.
  framer->add_frame(largest.data(), 0);
  EXPECT_EQ(1, framer->error_flag);

  // Only the 65000-byte unit reached the wire.
  feed(*unframer, drain(*framer));
  std::vector<bytes> units = take_all(*unframer);
  ASSERT_EQ(1u, units.size());
  EXPECT_EQ(largest, units[0]);
}

TEST_F(FrameLayer, BatchThatCannotBePackedSetsTheErrorFlag)
{
  // An output queue with a limit and no room left: the batch stored fine,
  // but packing it at the write pass fails and its units are lost.
  log_capture log;
  framer->output_queue.chunk_limit = 1;
  bytes filler = noise(4070);  // of the one 4072-byte chunk allowed
  framer->output_queue.add_block(reinterpret_cast<const char*>(filler.data()), static_cast<int>(filler.size()));
  store(text_bytes("lost packet"));
  EXPECT_EQ(0, framer->error_flag);
  // store only adds the unit to the batch. The failure shows up at flush_batch, when the batch is
  // packed into an output queue with 2 bytes left.
  framer->flush_batch();
  EXPECT_EQ(1, framer->error_flag);
  EXPECT_TRUE(log.contains("out of space in outgoing data queue"));
}

TEST_F(FrameLayer, UnitThatDoesNotFitSendsTheBatchFirst)
{
  bytes first = noise(40000, 1);
  bytes second = noise(30000, 2);
  store(first);
  store(second);
  // batch_count of 1 means only the second unit still waits in the batch.
  EXPECT_EQ(1, framer->batch_count);  // the first went out on its own
  bytes wire = drain(*framer);
  ASSERT_GT(wire.size(), 40004u);
  // The first frame is the first unit alone and raw: length 40001 is 40000 plus the kind byte.
  EXPECT_EQ(40001, wire[0] | (wire[1] << 8));
  EXPECT_EQ(0x00, wire[3]);
  feed(*unframer, wire);
  std::vector<bytes> units = take_all(*unframer);
  ASSERT_EQ(2u, units.size());
  EXPECT_EQ(first, units[0]);
  EXPECT_EQ(second, units[1]);
}

TEST_F(FrameLayer, BatchingOffPacksEveryUnitAlone)
{
  // The flags set here leave batching out, so each unit becomes its own frame; these short units
  // stay raw with kind 0.
  framer->set_flags(VORN_FRAME_FLAG_COMPRESS);
  store(text_bytes("abcde"));
  store(text_bytes("xy"));
  bytes expected = {6, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 3, 0, 0, 0, 'x', 'y'};
  EXPECT_EQ(expected, drain(*framer));
}

TEST_F(FrameLayer, TransferFlushesIntoAnOutputBuffer)
{
  store(text_bytes("hello"));
  vorn_socket_buffer* frame = vorn_socket_buffer_get();
  // transfer_to moves the 9 pending bytes into the buffer and returns that count. The buffer holds
  // the wire frame, so offset 4 is the first payload byte.
  EXPECT_EQ(9, framer->transfer_to(*frame));
  EXPECT_EQ(9, frame->length);
  EXPECT_EQ('h', frame->data[4]);
  EXPECT_FALSE(framer->has_output());
  // The buffer taken from vorn_socket_buffer_get is handed back with put.
  vorn_socket_buffer_put(frame);
}

// The stream of many mixed units must come out the same however the bytes
// are cut into reads.
struct SplitStream : FrameLayer {
  std::vector<bytes> sent;
  bytes wire;

  // Output is drained after the second and fourth units and at the end, so the wire holds three
  // write passes of 2, 2 and 1 units.
  void SetUp() override
  {
    sent = {text_bytes("a"), numbered(300), noise(20), text_bytes(std::string(2000, 'x')), noise(5000, 9)};
    for (size_t i = 0; i < sent.size(); ++i) {
      store(sent[i]);
      if (i == 1 || i == 3)
        append_output();
    }
    append_output();
  }

  void append_output()
  {
    bytes out = drain(*framer);
    wire.insert(wire.end(), out.begin(), out.end());
  }
};

TEST_F(SplitStream, WholeOrByteByByte)
{
  feed(*unframer, wire);
  EXPECT_EQ(sent, take_all(*unframer));

  vorn_socket_packet_unframer second;
  std::vector<bytes> got;
  // Feeding one byte at a time and pulling after each byte checks that a partial header or payload
  // never yields a unit early.
  for (unsigned char b : wire) {
    second.input_queue.add_byte(b);
    std::vector<bytes> units = take_all(second);
    got.insert(got.end(), units.begin(), units.end());
  }
  EXPECT_EQ(sent, got);
}

TEST_F(SplitStream, SplitAtEveryPosition)
{
  // cut runs from 0 up to the full size inclusive, so both an empty first part and an empty second
  // part are tried.
  for (size_t cut = 0; cut <= wire.size(); ++cut) {
    vorn_socket_packet_unframer u;
    feed(u, bytes(wire.begin(), wire.begin() + cut));
    std::vector<bytes> got = take_all(u);
    feed(u, bytes(wire.begin() + cut, wire.end()));
    std::vector<bytes> rest = take_all(u);
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_EQ(sent, got) << "cut at " << cut;
  }
}

// Every unit comes out, also one of 0 bytes: the caller tells it from "no
// unit" by unit_handed_out().
TEST_F(FrameLayer, ZeroByteUnitsAreHandedOutAsUnits)
{
  // In the second row, batch length 10 is the kind byte plus records of 2+2, 2+0 and 2+1 bytes.
  struct row {
    const char* name;
    bytes frame;
    std::vector<bytes> units;
  } rows[] = {
      {"frame of length 1", raw_frame(1, 0, 0, {}), {bytes()}},
      {"empty record in a batch", raw_frame(10, 0, 0x10, {2, 0, 'a', 'b', 0, 0, 1, 0, 'c'}),
       {text_bytes("ab"), bytes(), text_bytes("c")}},
      {"batch of one empty record", raw_frame(3, 0, 0x10, {0, 0}), {bytes()}},
  };
  for (const row& r : rows) {
    vorn_socket_packet_unframer u;
    feed(u, r.frame);
    // A plain frame after each case shows that the stream stayed in step.
    feed(u, plain_frame(text_bytes("next")));
    std::vector<bytes> got;
    static unsigned char dest[65536];
    while (u.frame_ready()) {
      int n = u.get_frame(dest, 65530);
      // A 0 from get_frame is kept only when unit_handed_out reports a delivered unit; that is
      // what tells an empty unit from no unit.
      if (n > 0 || u.unit_handed_out())
        got.push_back(bytes(dest, dest + n));
    }
    std::vector<bytes> expected = r.units;
    expected.push_back(text_bytes("next"));
    EXPECT_EQ(expected, got) << r.name;
  }
  // A dropped frame hands out nothing.
  vorn_socket_packet_unframer u;
  // Crypto type 1 is refused, so get_frame returns 0 and unit_handed_out is 0 as well.
  feed(u, raw_frame(6, 1, 0, text_bytes("hello")));
  static unsigned char dest[100];
  EXPECT_EQ(0, u.get_frame(dest, sizeof dest));
  EXPECT_EQ(0, u.unit_handed_out());
}

TEST_F(FrameLayer, HeaderThenPayloadInALaterRead)
{
  bytes frame = plain_frame(text_bytes("later"));
  // Three bytes are less than the 4-byte header, and the next part stops one payload byte short;
  // neither is enough for a unit.
  feed(*unframer, bytes(frame.begin(), frame.begin() + 3));
  EXPECT_EQ(0, unframer->frame_ready());
  feed(*unframer, bytes(frame.begin() + 3, frame.end() - 1));
  EXPECT_EQ(0, unframer->frame_ready());
  feed(*unframer, bytes(frame.end() - 1, frame.end()));
  EXPECT_EQ(std::vector<bytes>{text_bytes("later")}, take_all(*unframer));
}

// Each bad frame is dropped with its line and the frame after it still
// arrives: the stream stays in step.
TEST_F(FrameLayer, BadFramesAreDroppedAndTheNextIsRead)
{
  bytes broken_zlib = {0x78, 0x9c, 1, 2, 3, 4, 5};
  bytes overlong_record = {9, 0, 'a', 'b'};
  bytes odd_tail = {1, 0, 'a', 7};
  bytes good_zlib(100);
  uLongf zsize = good_zlib.size();
  bytes plain = text_bytes("abcdefghijklmnopqrstuvwxyz");
  compress(good_zlib.data(), &zsize, plain.data(), plain.size());
  good_zlib.resize(zsize);
  // Valid zlib data followed by one extra byte that inflate leaves unread.
  bytes zlib_with_junk = good_zlib;
  zlib_with_junk.push_back('!');

  // Each row pairs a bad frame with the log text expected for it. The record-too-long row claims 9
  // bytes where only 2 remain.
  struct row {
    const char* name;
    bytes frame;
    const char* line;
  } rows[] = {
      {"crypto 1", raw_frame(6, 1, 0, text_bytes("hello")),
       "Error in vorn_socket_packet_unframer::try_pull_frame(), crypto type 1 not supported."},
      {"kind 0x20", raw_frame(6, 0, 0x20, text_bytes("hello")),
       "Error in vorn_socket_packet_unframer::try_pull_frame(), compression type 32 not supported."},
      {"broken zlib", raw_frame(static_cast<int>(broken_zlib.size()) + 1, 0, 1, broken_zlib),
       "Error in vorn_socket_packet_unframer::zlib_decompress(), zlib inflate failed."},
      {"zlib junk", raw_frame(static_cast<int>(zlib_with_junk.size()) + 1, 0, 1, zlib_with_junk),
       "Error in vorn_socket_packet_unframer::zlib_decompress(), zlib inflate left behind available bytes."},
      {"record too long", raw_frame(5, 0, 0x10, overlong_record),
       "Error in vorn_socket_packet_unframer::get_frame(), internal frame size is 9, remaining data size 2."},
      {"odd trailing byte", raw_frame(5, 0, 0x10, odd_tail), "internal frame size is"},
      {"length 0", bytes{0, 0, 0}, "frame length 0 out of range"},
      {"length 65535", [] {
         bytes b = {0xff, 0xff, 0};
         bytes body = noise(65535);
         b.insert(b.end(), body.begin(), body.end());
         return b;
       }(),
       "frame length 65535 out of range"},
  };
  for (const row& r : rows) {
    log_capture log;
    vorn_socket_packet_unframer u;
    feed(u, r.frame);
    feed(u, plain_frame(text_bytes("next")));
    std::vector<bytes> got = take_all(u);
    ASSERT_FALSE(got.empty()) << r.name;
    EXPECT_EQ(text_bytes("next"), got.back()) << r.name;
    EXPECT_TRUE(log.contains(r.line)) << r.name << "\n" << log.text();
  }
}

TEST_F(FrameLayer, OversizedHeaderIsSkippedAsItsPayloadArrives)
{
  bytes frame = {0xfe, 0xff, 0};  // 65534 bytes claimed
  bytes body = numbered(65534);
  frame.insert(frame.end(), body.begin(), body.end());
  bytes next = plain_frame(text_bytes("after"));
  frame.insert(frame.end(), next.begin(), next.end());
  log_capture log;
  std::vector<bytes> got;
  // Fed in 4000-byte pieces, the refused frame's payload has to be skipped across many reads
  // before the following frame is found.
  for (size_t at = 0; at < frame.size(); at += 4000) {
    size_t end = std::min(frame.size(), at + 4000);
    feed(*unframer, bytes(frame.begin() + at, frame.begin() + end));
    std::vector<bytes> units = take_all(*unframer);
    got.insert(got.end(), units.begin(), units.end());
  }
  EXPECT_EQ(std::vector<bytes>{text_bytes("after")}, got);
}

TEST_F(FrameLayer, ZipBombIsRefusedAtTheInflateLimit)
{
  // 200000 bytes of 'a' compress into a small frame that inflates past the unframer's limit. It is
  // refused as an inflate failure, and the ok frame behind it still arrives.
  bytes big(200000, 'a');
  bytes packed(compressBound(big.size()));
  uLongf size = packed.size();
  compress(packed.data(), &size, big.data(), big.size());
  packed.resize(size);
  log_capture log;
  feed(*unframer, raw_frame(static_cast<int>(packed.size()) + 1, 0, 1, packed));
  feed(*unframer, plain_frame(text_bytes("ok")));
  EXPECT_EQ(std::vector<bytes>{text_bytes("ok")}, take_all(*unframer));
  EXPECT_TRUE(log.contains("zlib inflate failed"));
}

TEST_F(FrameLayer, SmallDestinationIsCutAndLogged)
{
  feed(*unframer, plain_frame(text_bytes("0123456789")));
  log_capture log;
  unsigned char dest[4];
  // With only 4 bytes of room, the first four bytes '0' to '3' are copied and the rest of the unit
  // is dropped, so no unit remains ready.
  EXPECT_EQ(4, unframer->get_frame(dest, 4));
  EXPECT_EQ('3', dest[3]);
  EXPECT_TRUE(log.contains("Error in vorn_socket_packet_unframer::get_frame(), destination size 4 is too small for "
                           "frame of size 10."));
  EXPECT_EQ(0, unframer->frame_ready());
}

}  // namespace
