// Throughput of the frame layer's round trip (batch, frame, deflate, inflate,
// unframe) over a fixed-seed stream of game-text packets of 40 to 4000
// bytes, beside plain zlib deflate + inflate of the same bytes in the same
// run (one zlib stream per write pass, as the frames have).
//
//   frame_roundtrip_bench [--small]

#include "vorn_log.h"
#include "vorn_socket_packet_framer.h"
#include "vorn_socket_packet_unframer.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A linear congruential generator over 32 bits whose state wraps modulo 2^32; next() returns only
// the top 24 bits, dropping the low bits, which repeat with short periods in such a generator.
struct fixed_random {
  uint32_t state;
  uint32_t next()
  {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // Inclusive at both ends and needs hi >= lo: between(1, 6) is 1 + next() % 6, so 1 to 6.
  int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
};

// Some entries are terminal escape sequences or tagged values rather than words, so the text is
// not plain prose.
const char* const words[] = {"the",   "orc",   "swings", "at",     "you",    "and",  "misses", "a",
                             "cold",  "wind",  "blows",  "from",   "north",  "you",  "see",    "an",
                             "old",   "gate",  "Gandor", "says",   "hello",  "exits", "east",  "west",
                             "\x1b[1;33m", "\x1b[0m", "\x1b[32m", "<hp>120/140</hp>", "<dirs>5</dirs>"};

// Adds words separated by a space or, about one time in nine, a CRLF, then cuts to exactly length,
// which may split a word.
std::string game_text(fixed_random& random, int length)
{
  std::string text;
  while (static_cast<int>(text.size()) < length) {
    text += words[random.next() % (sizeof words / sizeof words[0])];
    text += random.next() % 9 == 0 ? "\r\n" : " ";
  }
  text.resize(length);
  return text;
}

// Outer vector: one entry per write pass; inner vector: that pass's packets in order.
typedef std::vector<std::vector<std::string>> passes;

passes make_stream(int packet_count)
{
  // A fixed seed gives every run, and both round trips, the same packets.
  fixed_random random{20261212};
  passes out;
  int made = 0;
  while (made < packet_count) {
    std::vector<std::string> pass;
    // One to six packets per pass; the last pass stops early once packet_count packets exist.
    int in_pass = random.between(1, 6);
    for (int i = 0; i < in_pass && made < packet_count; ++i, ++made) {
      // The explicit length 2 keeps the leading NUL byte; the text is then between - 2 bytes, so a
      // draw of 40 gives a 40-byte packet.
      std::string packet("\x00\x11", 2);
      packet += game_text(random, random.between(40, 4000) - 2);
      pass.push_back(packet);
    }
    out.push_back(pass);
  }
  return out;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Frames every pass, moves the bytes to an unframer and takes the packets back.
double framed_round_trip(const passes& stream, size_t* checked)
{
  // Both are made anew for each run, so no run inherits compression state from the one before.
  vorn_socket_packet_framer* framer = new vorn_socket_packet_framer;
  vorn_socket_packet_unframer* unframer = new vorn_socket_packet_unframer;
  static unsigned char wire[70000];
  static unsigned char unit[65536];
  size_t total = 0;
  auto start = std::chrono::steady_clock::now();
  for (const std::vector<std::string>& pass : stream) {
    for (const std::string& packet : pass)
      framer->add_frame(reinterpret_cast<const unsigned char*>(packet.data()), static_cast<int>(packet.size()));
    int n;
    // Drains all of this pass's output before the unframer reads, so each pass's bytes arrive
    // together.
    while ((n = framer->read_output(wire, sizeof wire)) > 0)
      unframer->input_queue.add_block(wire, n);
    // total adds what get_frame returns, which main compares with the bytes sent.
    while (unframer->frame_ready())
      total += unframer->get_frame(unit, sizeof unit);
  }
  // Taken before the deletes, so teardown is not timed.
  double elapsed = seconds_since(start);
  *checked = total;
  delete framer;
  delete unframer;
  return elapsed;
}

// The same bytes through zlib alone: one stream per pass.
double plain_zlib_round_trip(const passes& stream, size_t* checked)
{
  // Zero-initialised so zlib falls back to its default allocator.
  z_stream deflater{}, inflater{};
  deflateInit(&deflater, Z_DEFAULT_COMPRESSION);
  inflateInit(&inflater);
  // A pass is at most 6 × 4000 = 24000 bytes, well within each buffer.
  static unsigned char joined[70000], packed[70000], unpacked[70000];
  size_t total = 0;
  auto start = std::chrono::steady_clock::now();
  for (const std::vector<std::string>& pass : stream) {
    size_t length = 0;
    for (const std::string& packet : pass) {
      memcpy(joined + length, packet.data(), packet.size());
      length += packet.size();
    }
    // A reset starts a new stream but keeps its allocations, so only compression work is timed.
    deflateReset(&deflater);
    deflater.next_in = joined;
    deflater.avail_in = static_cast<uInt>(length);
    deflater.next_out = packed;
    deflater.avail_out = sizeof packed;
    // All input and ample output space in one Z_FINISH call ends the stream in that call.
    deflate(&deflater, Z_FINISH);
    inflateReset(&inflater);
    inflater.next_in = packed;
    // total_out restarts at zero with each reset, so it is this pass's compressed size.
    inflater.avail_in = static_cast<uInt>(deflater.total_out);
    inflater.next_out = unpacked;
    inflater.avail_out = sizeof unpacked;
    inflate(&inflater, Z_FINISH);
    total += inflater.total_out;
  }
  double elapsed = seconds_since(start);
  deflateEnd(&deflater);
  inflateEnd(&inflater);
  *checked = total;
  return elapsed;
}

}  // namespace

int main(int argc, char** argv)
{
  // --small makes 400 packets instead of 20000.
  bool small = argc > 1 && strcmp(argv[1], "--small") == 0;
  disable_log_hook();
  passes stream = make_stream(small ? 400 : 20000);
  size_t bytes = 0;
  for (const auto& pass : stream)
    for (const std::string& packet : pass)
      bytes += packet.size();

  // Best of three runs each, interleaved, so both see the same machine load.
  double framed = 1e9, plain = 1e9;
  size_t framed_bytes = 0, plain_bytes = 0;
  for (int round = 0; round < 3; ++round) {
    double f = framed_round_trip(stream, &framed_bytes);
    double p = plain_zlib_round_trip(stream, &plain_bytes);
    // Keeps the fastest of the three runs.
    framed = f < framed ? f : framed;
    plain = p < plain ? p : plain;
  }
  // Only the last round's totals are compared, since each call overwrites them.
  if (framed_bytes != bytes || plain_bytes != bytes) {
    fprintf(stderr, "round trip lost bytes: %zu framed, %zu plain, %zu sent\n", framed_bytes, plain_bytes, bytes);
    return 1;
  }
  double mb = bytes / 1e6;
  printf("frame_roundtrip_throughput: %.1f MB/s\n", mb / framed);
  printf("plain_zlib_throughput: %.1f MB/s\n", mb / plain);
  // Above 1 when framing is faster: plain 0.2 s against framed 0.25 s prints 0.800.
  printf("frame_roundtrip_vs_plain_zlib: %.3f ratio\n", plain / framed);
  return 0;
}
