#pragma once
// Decodes a whole Ogg Vorbis file to 16-bit PCM in memory, refusing files
// whose decoded size would pass a byte limit. The files may come from the
// network: every size is checked before it is trusted.
// Any thread may decode; each call uses only its own file and memory.

#include <cstdio>

#include "vorn_decoded_sound.h"

// Results of the decoders.
enum {
  VORN_OGG_DECODED = 0,
  VORN_OGG_CANNOT_OPEN = 1,
  VORN_OGG_BAD_STREAM = 2,
  VORN_OGG_TOO_LARGE = 3,
};

// On VORN_OGG_DECODED, out->data is a malloc block the caller frees.
// out->rate and out->channels are also filled when the size check refuses
// the file.
int vorn_ogg_decode_from_file_to_memory(const char* path, int max_bytes, vorn_decoded_sound* out);

// The same for a file the caller has opened (a file on disk or a memory
// stream): the decoder takes the file over and closes it in every case.
int vorn_ogg_decode_from_stdio_to_memory(FILE* file, int max_bytes, vorn_decoded_sound* out);
