#include "vorn_ogg_decode.h"

#include "bounded_forked_call.h"
#include "log_capture.h"
#include "quoted_server_text.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string mono_fixture = std::string(TAVLIN_TEST_DATA_DIR) + "/tone_mono.ogg";      // 44100 Hz, 8820 frames
const std::string stereo_fixture = std::string(TAVLIN_TEST_DATA_DIR) + "/tone_stereo.ogg";  // 22050 Hz, 2205 frames
// 22050 Hz mono noise, 17640 frames, whose audio spans two Ogg pages: the
// stream's length is read from the last page, its start from the first.
const std::string two_page_fixture = std::string(TAVLIN_TEST_DATA_DIR) + "/noise_two_pages.ogg";
const int mono_bytes = 8820 * 2;
const int stereo_bytes = 2205 * 2 * 2;

const std::string log_prefix = "Warning in vorn_ogg_decode_from_file_to_memory() - ";

int open_descriptors()
{
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir))
      ++count;
    closedir(dir);
  }
  return count;
}

struct decode_result {
  int code;
  vorn_decoded_sound sound;
};

decode_result decode(const std::string& path, int max_bytes)
{
  decode_result r;
  r.sound = {nullptr, -1, -1, -1};
  r.code = vorn_ogg_decode_from_file_to_memory(path.c_str(), max_bytes, &r.sound);
  return r;
}

TEST(OggDecode, FixturesDecodeToTheExactSampleCount)
{
  struct row {
    const std::string& path;
    int bytes;
    int rate;
    int channels;
  } rows[] = {
      {mono_fixture, mono_bytes, 44100, 1},
      {stereo_fixture, stereo_bytes, 22050, 2},
  };
  for (const row& r : rows) {
    log_capture log;
    decode_result got = decode(r.path, 1764000);
    ASSERT_EQ(VORN_OGG_DECODED, got.code) << r.path;
    EXPECT_EQ(r.bytes, got.sound.bytes);
    EXPECT_EQ(r.rate, got.sound.rate);
    EXPECT_EQ(r.channels, got.sound.channels);
    ASSERT_NE(nullptr, got.sound.data);
    // A sine at half volume: the peak is near 16384, never silent throughout.
    const int16_t* samples = static_cast<const int16_t*>(got.sound.data);
    int peak = 0;
    for (int i = 0; i < got.sound.bytes / 2; ++i)
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    EXPECT_GT(peak, 12000);
    EXPECT_LT(peak, 20000);
    EXPECT_EQ("", log.text());
    free(got.sound.data);
  }
}

TEST(OggDecode, ByteLimit)
{
  struct row {
    int max_bytes;
    int code;
    const char* message;
  } rows[] = {
      {1023, VORN_OGG_TOO_LARGE, "vorn_ogg_decode_from_file_to_memory() - max size smaller than 1024 bytes.\n"},
      {1024, VORN_OGG_TOO_LARGE, "file is too large for constraint, estimated size 17640.\n"},
      {mono_bytes - 1, VORN_OGG_TOO_LARGE, "file is too large for constraint, estimated size 17640.\n"},
      {mono_bytes, VORN_OGG_DECODED, nullptr},
  };
  for (const row& r : rows) {
    log_capture log;
    decode_result got = decode(mono_fixture, r.max_bytes);
    EXPECT_EQ(r.code, got.code) << r.max_bytes;
    if (r.message) {
      EXPECT_TRUE(log.contains(r.message)) << r.max_bytes << ": " << log.text();
    }
    if (r.code == VORN_OGG_DECODED) {
      EXPECT_EQ(mono_bytes, got.sound.bytes);
      free(got.sound.data);
    } else {
      EXPECT_EQ(nullptr, got.sound.data);
    }
    // The stream's format is known once the file was opened.
    EXPECT_EQ(r.max_bytes < 1024 ? -1 : 44100, got.sound.rate) << r.max_bytes;
  }
}

TEST(OggDecode, TooSmallLimitTouchesNoFile)
{
  decode_result got = decode("/nonexistent/file.ogg", 1023);
  EXPECT_EQ(VORN_OGG_TOO_LARGE, got.code);
}

TEST(OggDecode, MissingFileAndNonOggFile)
{
  temp_dir dir;
  {
    log_capture log;
    decode_result got = decode(dir.file("absent.ogg"), 100000);
    EXPECT_EQ(VORN_OGG_CANNOT_OPEN, got.code);
    EXPECT_TRUE(log.contains(log_prefix + "unable to open file '" + dir.file("absent.ogg") + "'.\n"));
  }
  {
    // A sound's name comes from the server: however long, the line quotes
    // 200 bytes of the path and its whole length.
    const std::string long_path = dir.file("soundpack/custom/" + numbered_text(5000) + ".ogg");
    log_capture log;
    EXPECT_EQ(VORN_OGG_CANNOT_OPEN, decode(long_path, 100000).code);
    EXPECT_TRUE(log.contains(log_prefix + "unable to open file '" + log_quoted(long_path) + "'.\n")) << log.text();
  }
  for (const std::string& contents : {std::string(), std::string("RIFF....WAVEfmt "), std::string(5000, 'x')}) {
    write_file(dir.file("bad.ogg"), contents);
    log_capture log;
    int before = open_descriptors();
    decode_result got = decode(dir.file("bad.ogg"), 100000);
    EXPECT_EQ(VORN_OGG_BAD_STREAM, got.code);
    EXPECT_EQ(before, open_descriptors());
    EXPECT_TRUE(log.contains(log_prefix + "not an Ogg bitstream?\n"));
  }
}

// A FIFO at a sound's name, with or without a writer at its other end, is
// no sound file: it cannot be opened, at once (the call runs in a child the
// alarm ends when the open waits).
TEST(OggDecode, AFifoIsRefusedWithoutWaiting)
{
  temp_dir dir;
  const std::string path = dir.file("fifo.ogg");
  ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
  for (const bool writer_waiting : {false, true}) {
    SCOPED_TRACE(writer_waiting ? "a writer holds it open" : "nothing at its other end");
    // A writer that never writes: the opener must not read from it either.
    const int writer = writer_waiting ? open(path.c_str(), O_RDWR) : -1;
    EXPECT_EQ(VORN_OGG_CANNOT_OPEN, exit_code_of_bounded_forked_call([&] {
                return decode(path, 100000).code;
              })) << "-1: the decoder waited on the FIFO";
    if (writer >= 0)
      close(writer);
  }
}

// Damaged copies of a good file must never crash, leak the file or hand out
// a sound whose byte count passes its block; each is refused with a log line
// or decodes to no more than the original.
TEST(OggDecode, TruncatedAndCorruptedCopiesAreHandled)
{
  std::string good = read_file(mono_fixture);
  ASSERT_GT(good.size(), 3000u);
  temp_dir dir;
  std::string path = dir.file("damaged.ogg");
  std::vector<std::string> copies;
  for (size_t length : {size_t(10), size_t(58), size_t(200), size_t(1000), good.size() / 2, good.size() - 300,
                        good.size() - 1})
    copies.push_back(good.substr(0, length));
  srand(1234);
  for (int round = 0; round < 40; ++round) {
    std::string damaged = good;
    size_t from = round < 20 ? 0 : damaged.size() / 3;
    for (int flips = 0; flips < 1 + round % 8; ++flips)
      damaged[from + rand() % (damaged.size() - from)] ^= static_cast<char>(1 + rand() % 255);
    copies.push_back(damaged);
  }
  int refused = 0;
  for (const std::string& copy : copies) {
    write_file(path, copy);
    log_capture log;
    int before = open_descriptors();
    decode_result got = decode(path, 1764000);
    EXPECT_EQ(before, open_descriptors());
    if (got.code == VORN_OGG_DECODED) {
      ASSERT_NE(nullptr, got.sound.data);
      EXPECT_GE(got.sound.bytes, 0);
      EXPECT_LE(got.sound.bytes, 1764000);
      // Touch every byte handed out, so a sanitizer build sees any overrun.
      volatile uint8_t sum = 0;
      for (int i = 0; i < got.sound.bytes; ++i)
        sum = sum + static_cast<uint8_t*>(got.sound.data)[i];
      free(got.sound.data);
    } else {
      ++refused;
      EXPECT_EQ(VORN_OGG_BAD_STREAM, got.code) << log.text();
      EXPECT_EQ(nullptr, got.sound.data);
      EXPECT_NE("", log.text());
    }

  }
  EXPECT_GT(refused, 3);
}

TEST(OggDecode, TruncatedFileIsRefusedOrDecodedShort)
{
  std::string good = read_file(mono_fixture);
  temp_dir dir;
  write_file(dir.file("half.ogg"), good.substr(0, good.size() / 2));
  log_capture log;
  decode_result got = decode(dir.file("half.ogg"), 1764000);
  if (got.code == VORN_OGG_DECODED) {
    EXPECT_LT(got.sound.bytes, mono_bytes);
    free(got.sound.data);
  } else {
    EXPECT_EQ(VORN_OGG_BAD_STREAM, got.code);
  }
}

// Ogg pages carry a CRC; to reach the decoder with forged contents the test
// changes a page and then writes its CRC again.
uint32_t ogg_crc(const std::string& page)
{
  uint32_t crc = 0;
  for (unsigned char byte : page) {
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

struct ogg_page {
  size_t start;
  size_t header_length;
  size_t length;
};

std::vector<ogg_page> ogg_pages(const std::string& file)
{
  std::vector<ogg_page> pages;
  size_t at = 0;
  while (at + 27 <= file.size() && file.compare(at, 4, "OggS") == 0) {
    size_t segments = static_cast<unsigned char>(file[at + 26]);
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i)
      body += static_cast<unsigned char>(file[at + 27 + i]);
    pages.push_back({at, 27 + segments, 27 + segments + body});
    at += 27 + segments + body;
  }
  return pages;
}

void reseal_page(std::string& file, const ogg_page& page)
{
  for (int i = 0; i < 4; ++i)
    file[page.start + 22 + i] = 0;
  uint32_t crc = ogg_crc(file.substr(page.start, page.length));
  for (int i = 0; i < 4; ++i)
    file[page.start + 22 + i] = static_cast<char>(crc >> (8 * i));
}

std::string with_last_granule(const std::string& good, uint64_t granule)
{
  std::string file = good;
  std::vector<ogg_page> pages = ogg_pages(file);
  const ogg_page& last = pages.back();
  for (int i = 0; i < 8; ++i)
    file[last.start + 6 + i] = static_cast<char>(granule >> (8 * i));
  reseal_page(file, last);
  return file;
}

TEST(OggDecode, ForgedStreamLengths)
{
  std::string good = read_file(two_page_fixture);
  ASSERT_EQ(4u, ogg_pages(good).size());
  ASSERT_EQ(good.size(), ogg_pages(good).back().start + ogg_pages(good).back().length);
  temp_dir dir;
  struct row {
    uint64_t granule;
    int code;
    int bytes;
    const char* message;
  } rows[] = {
      // Lengths whose byte count passes 32 bits must not wrap into a small
      // allocation that looks as if it fits.
      {0x80000000ull + 17640, VORN_OGG_TOO_LARGE, -1, "file is too large for constraint, estimated size 4295002576.\n"},
      {0x100000000ull + 17640, VORN_OGG_TOO_LARGE, -1, "file is too large for constraint, estimated size 8589969872.\n"},
      // So large that the byte count itself would pass 64 bits.
      {1ull << 62, VORN_OGG_TOO_LARGE, -1,
       "file is too large for constraint, estimated size 9223372036854775807.\n"},
      // A stream that claims more than it holds decodes short; the byte count
      // is what was decoded.
      {20000, VORN_OGG_DECODED, 35328, "done reading, total size 35328, expected 40000.\n"},
      // A stream that claims no samples at all is refused, not handed out as
      // a decoded sound of nothing.
      {0, VORN_OGG_BAD_STREAM, -1, "bad stream length 0.\n"},
  };
  for (const row& r : rows) {
    std::string path = dir.file("forged.ogg");
    write_file(path, with_last_granule(good, r.granule));
    log_capture log;
    decode_result got = decode(path, 1764000);
    EXPECT_EQ(r.code, got.code) << r.granule << "\n" << log.text();
    EXPECT_TRUE(log.contains(r.message)) << r.granule << "\n" << log.text();
    EXPECT_EQ(r.bytes, got.sound.bytes) << r.granule;
    free(got.sound.data);
  }
}

TEST(OggDecode, StreamShorterThanItsAudioIsCutToItsLength)
{
  std::string good = read_file(two_page_fixture);
  temp_dir dir;
  std::string path = dir.file("short.ogg");
  write_file(path, with_last_granule(good, 4000));
  log_capture log;
  decode_result got = decode(path, 1764000);
  ASSERT_EQ(VORN_OGG_DECODED, got.code);
  EXPECT_EQ(8000, got.sound.bytes);
  EXPECT_TRUE(log.contains("Warning in vorn_ogg_decode_from_file_to_memory() - read data past end of buffer?  Got 8448, "
                           "expected 8000.\n"))
      << log.text();
  free(got.sound.data);
}

TEST(OggDecode, GarbageAudioPacketsWithValidChecksums)
{
  std::string good = read_file(mono_fixture);
  std::vector<ogg_page> pages = ogg_pages(good);
  ASSERT_GE(pages.size(), 3u);
  temp_dir dir;
  std::string path = dir.file("garbage.ogg");
  srand(99);
  for (int round = 0; round < 80; ++round) {
    std::string file = good;
    // Pages 0 and 1 hold the stream headers, from page 2 on it is audio;
    // the first rounds damage the setup header as well.
    size_t first_page = round < 20 ? 1 : 2;
    for (size_t p = first_page; p < pages.size(); ++p) {
      const ogg_page& page = pages[p];
      size_t body = page.length - page.header_length;
      for (int flips = 0; flips < 1 + round % 5; ++flips)
        file[page.start + page.header_length + rand() % body] ^= static_cast<char>(1 + rand() % 255);
      reseal_page(file, page);
    }
    write_file(path, file);
    log_capture log;
    decode_result got = decode(path, 1764000);
    if (got.code == VORN_OGG_DECODED) {
      EXPECT_LE(got.sound.bytes, mono_bytes);
      volatile uint8_t sum = 0;
      for (int i = 0; i < got.sound.bytes; ++i)
        sum = sum + static_cast<uint8_t*>(got.sound.data)[i];
      free(got.sound.data);
    } else {
      EXPECT_EQ(VORN_OGG_BAD_STREAM, got.code);
      EXPECT_NE("", log.text());
    }
  }
}

TEST(OggDecode, ChainedFiles)
{
  temp_dir dir;
  // Two links of one format decode one after the other.
  std::string same = dir.file("same.ogg");
  std::string mono = read_file(mono_fixture);
  std::string other_serial = mono;
  std::vector<ogg_page> pages = ogg_pages(other_serial);
  for (const ogg_page& page : pages) {
    other_serial[page.start + 14] ^= 0x5a;
    reseal_page(other_serial, page);
  }
  write_file(same, mono + other_serial);
  decode_result got = decode(same, 1764000);
  ASSERT_EQ(VORN_OGG_DECODED, got.code);
  EXPECT_EQ(2 * mono_bytes, got.sound.bytes);
  free(got.sound.data);

  // Links of different rates or channel counts cannot share one block.
  for (const std::string& second : {stereo_fixture, two_page_fixture}) {
    std::string mixed = dir.file("mixed.ogg");
    write_file(mixed, mono + read_file(second));
    log_capture log;
    decode_result refused = decode(mixed, 1764000);
    EXPECT_EQ(VORN_OGG_BAD_STREAM, refused.code) << second;
    EXPECT_EQ(nullptr, refused.sound.data);
    EXPECT_TRUE(log.contains(log_prefix + "links of the chained stream differ in rate or channels.\n"))
        << log.text();
  }
}

TEST(OggDecode, MemoryStreamDecodesLikeTheFile)
{
  std::string good = read_file(mono_fixture);
  FILE* memory = fmemopen(good.data(), good.size(), "rb");
  ASSERT_NE(nullptr, memory);
  vorn_decoded_sound sound = {};
  ASSERT_EQ(VORN_OGG_DECODED, vorn_ogg_decode_from_stdio_to_memory(memory, 1764000, &sound));
  EXPECT_EQ(mono_bytes, sound.bytes);
  decode_result from_file = decode(mono_fixture, 1764000);
  ASSERT_EQ(VORN_OGG_DECODED, from_file.code);
  EXPECT_EQ(0, memcmp(sound.data, from_file.sound.data, mono_bytes));
  free(sound.data);
  free(from_file.sound.data);
}

}  // namespace

namespace {

// Files whose setup header holds a codebook that the decoder library cannot
// build: the library would keep it with a dimension of 0 and divide by it in
// the middle of decoding. Found by fuzzing; both must be refused, whole or
// behind a good stream in a chained file.
TEST(OggDecode, SetupHeadersTheLibraryCannotTakeAreRefused)
{
  const std::string data = TAVLIN_TEST_DATA_DIR;
  temp_dir dir;
  std::string chained = dir.file("chained.ogg");
  write_file(chained, read_file(mono_fixture) + read_file(data + "/bad_codebook.ogg"));
  for (const std::string& path :
       {data + "/bad_codebook.ogg", data + "/bad_codebook_after_empty_stream.ogg", chained}) {
    log_capture log;
    int before = open_descriptors();
    decode_result got = decode(path, 1764000);
    EXPECT_EQ(VORN_OGG_BAD_STREAM, got.code) << path;
    EXPECT_EQ(nullptr, got.sound.data);
    EXPECT_EQ(before, open_descriptors());
    EXPECT_TRUE(log.contains(log_prefix + "bad codebook in vorbis setup header.\n")) << log.text();
  }
}

}  // namespace
