// Feeds arbitrary bytes to the Ogg Vorbis decoder as if they were a sound
// file, through a memory stream. Mutated pages get their CRC written again
// so that the damage reaches the decoder. Start from the sounds in
// tests/framework/base/data. The decoder library leaks a few bytes on some
// bad headers; those leaks are not ours to mend and are not reported.
#include "ogg_page_crc.h"
#include "vorn_log.h"
#include "vorn_ogg_decode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisidec.so\n"; }

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed)
{
  (void)seed;
  size = LLVMFuzzerMutate(data, size, max_size);
  reseal_ogg_pages(data, size);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  disable_log_hook();
  if (size == 0)
    return 0;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file)
    return 0;
  vorn_decoded_sound sound = {nullptr, 0, 0, 0};
  if (vorn_ogg_decode_from_stdio_to_memory(file, 1764000, &sound) == VORN_OGG_DECODED) {
    if (sound.bytes < 0 || sound.bytes > 1764000)
      abort();
    volatile uint8_t sum = 0;
    for (int32_t i = 0; i < sound.bytes; ++i)
      sum = sum + static_cast<uint8_t*>(sound.data)[i];
    free(sound.data);
  }
  return 0;
}
