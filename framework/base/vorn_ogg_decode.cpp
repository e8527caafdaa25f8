#include "vorn_ogg_decode.h"

#include "vorn_file_system.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_vorbis_setup_check.h"

#include <tremor/ivorbisfile.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

enum { READ_CHUNK_BYTES = 4096, MINIMUM_MAX_BYTES = 1024 };

void ogg_log(const char* text, int category) { log_string(text, category, VORN_FAC_OGG); }

bool max_bytes_too_small(int max_bytes)
{
  if (max_bytes >= MINIMUM_MAX_BYTES)
    return false;
  ogg_log("vorn_ogg_decode_from_file_to_memory() - max size smaller than 1024 bytes.", VORN_LOG_ERROR);
  return true;
}

// The decoder gives samples in the host's byte order; the sound holds them
// little-endian.
void to_little_endian(uint8_t* bytes, long count)
{
  if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) {
    for (long i = 0; i + 1 < count; i += 2) {
      uint8_t high = bytes[i];
      bytes[i] = bytes[i + 1];
      bytes[i + 1] = high;
    }
  } else {
    (void)bytes;
    (void)count;
  }
}

// Reads the stream to its end into block (expected bytes long); the number
// of bytes stored, or -1 on a decoding error.
int64_t read_all_pcm(OggVorbis_File* vf, uint8_t* block, int64_t expected)
{
  char staging[READ_CHUNK_BYTES];
  int64_t stored = 0;
  while (stored < expected) {
    int bitstream = 0;
    long got = ov_read(vf, staging, READ_CHUNK_BYTES, &bitstream);
    if (got == 0)
      break;
    if (got < 0) {
      ogg_log("Warning in vorn_ogg_decode_from_file_to_memory() - error in ogg bitstream.", VORN_LOG_WARNING);
      return -1;
    }
    if (stored + got > expected) {
      char line[256];
      snprintf(line, sizeof line,
               "Warning in vorn_ogg_decode_from_file_to_memory() - read data past end of buffer?  Got %ld, "
               "expected %ld.",
               static_cast<long>(stored + got), static_cast<long>(expected));
      ogg_log(line, VORN_LOG_NOTICE);
      got = static_cast<long>(expected - stored);
    }
    memcpy(block + stored, staging, static_cast<size_t>(got));
    to_little_endian(block + stored, got);
    stored += got;
  }
  return stored;
}

// A chained file decodes into one block of one rate and channel count, so
// every link must have the first link's format; otherwise the samples of a
// later link would be played at the wrong speed or with their channels
// mixed up.
bool links_share_format(OggVorbis_File* vf, const vorbis_info* first)
{
  long links = ov_streams(vf);
  for (long i = 0; i < links; ++i) {
    const vorbis_info* link = ov_info(vf, static_cast<int>(i));
    if (!link || link->rate != first->rate || link->channels != first->channels)
      return false;
  }
  return true;
}

// Decodes an opened stream; ov_clear closes the file on every path.
int decode_open_stream(OggVorbis_File* vf, int max_bytes, vorn_decoded_sound* out)
{
  ov_pcm_seek(vf, 0);
  vorbis_info* info = ov_info(vf, -1);
  if (!info) {
    ogg_log("Warning in vorn_ogg_decode_from_file_to_memory() - unable to fetch vfile info.", VORN_LOG_WARNING);
    ov_clear(vf);
    return VORN_OGG_BAD_STREAM;
  }
  out->rate = static_cast<int32_t>(info->rate);
  out->channels = info->channels;
  if (!links_share_format(vf, info)) {
    ogg_log("Warning in vorn_ogg_decode_from_file_to_memory() - links of the chained stream differ in rate or "
            "channels.",
            VORN_LOG_WARNING);
    ov_clear(vf);
    return VORN_OGG_BAD_STREAM;
  }

  // A stream from the network may claim any length: the product is taken in
  // 64 bits, and a length of nothing (or an error code) is refused rather
  // than turned into an empty or wrapped allocation.
  int64_t frames = ov_pcm_total(vf, -1);
  if (frames <= 0 || info->channels <= 0) {
    char line[256];
    snprintf(line, sizeof line, "Warning in vorn_ogg_decode_from_file_to_memory() - bad stream length %ld.",
             static_cast<long>(frames));
    ogg_log(line, VORN_LOG_WARNING);
    ov_clear(vf);
    return VORN_OGG_BAD_STREAM;
  }
  int64_t frame_bytes = static_cast<int64_t>(info->channels) * 2;
  int64_t expected = frames > INT64_MAX / frame_bytes ? INT64_MAX : frames * frame_bytes;
  if (max_bytes < expected) {
    char line[256];
    snprintf(line, sizeof line,
             "Warning in vorn_ogg_decode_from_file_to_memory() - file is too large for constraint, estimated size "
             "%ld.",
             static_cast<long>(expected));
    ogg_log(line, VORN_LOG_WARNING);
    ov_clear(vf);
    return VORN_OGG_TOO_LARGE;
  }

  uint8_t* block = static_cast<uint8_t*>(malloc(static_cast<size_t>(expected)));
  if (!block) {
    char line[256];
    snprintf(line, sizeof line, "Error in vorn_ogg_decode_from_file_to_memory() - unable to allocate %ld bytes.",
             static_cast<long>(expected));
    ogg_log(line, VORN_LOG_ERROR);
    ov_clear(vf);
    return VORN_OGG_BAD_STREAM;
  }
  int64_t stored = read_all_pcm(vf, block, expected);
  if (stored < 0) {
    ov_clear(vf);
    free(block);
    return VORN_OGG_BAD_STREAM;
  }
  if (stored != expected) {
    char line[256];
    snprintf(line, sizeof line,
             "Warning in vorn_ogg_decode_from_file_to_memory() - done reading, total size %ld, expected %ld.",
             static_cast<long>(stored), static_cast<long>(expected));
    ogg_log(line, VORN_LOG_NOTICE);
  }
  out->data = block;
  out->bytes = static_cast<int32_t>(stored);
  ov_clear(vf);
  return VORN_OGG_DECODED;
}

int decode_stdio(FILE* file, int max_bytes, vorn_decoded_sound* out)
{
  // The decoder library would divide by zero on some damaged setup headers.
  if (!vorn_vorbis_setup_is_safe(file)) {
    ogg_log("Warning in vorn_ogg_decode_from_file_to_memory() - bad codebook in vorbis setup header.",
            VORN_LOG_WARNING);
    fclose(file);
    return VORN_OGG_BAD_STREAM;
  }
  OggVorbis_File vf;
  if (ov_open(file, &vf, nullptr, 0) < 0) {
    ogg_log("Warning in vorn_ogg_decode_from_file_to_memory() - not an Ogg bitstream?", VORN_LOG_WARNING);
    fclose(file);
    return VORN_OGG_BAD_STREAM;
  }
  return decode_open_stream(&vf, max_bytes, out);
}

}  // namespace

int vorn_ogg_decode_from_file_to_memory(const char* path, int max_bytes, vorn_decoded_sound* out)
{
  if (max_bytes_too_small(max_bytes))
    return VORN_OGG_TOO_LARGE;
  // A regular file alone: a FIFO at a sound's name would hold the open (and
  // the window thread that asked for the sound) for good.
  FILE* file = path ? vorn_fopen_regular_file(path) : nullptr;
  if (!file) {
    // The path holds a sound's name, which comes from the server.
    char line[1024];
    snprintf(line, sizeof line, "Warning in vorn_ogg_decode_from_file_to_memory() - unable to open file '%s'.",
             vorn_log_quote(path).text());
    ogg_log(line, VORN_LOG_WARNING);
    return VORN_OGG_CANNOT_OPEN;
  }
  return decode_stdio(file, max_bytes, out);
}

int vorn_ogg_decode_from_stdio_to_memory(FILE* file, int max_bytes, vorn_decoded_sound* out)
{
  if (!file)
    return VORN_OGG_CANNOT_OPEN;
  if (max_bytes_too_small(max_bytes)) {
    fclose(file);
    return VORN_OGG_TOO_LARGE;
  }
  return decode_stdio(file, max_bytes, out);
}
