#pragma once
// SHA-256 as the framework uses it: an incremental context and the digest as
// 64 lowercase hexadecimal characters. No shared state; any thread may use
// its own context.

#include "vorn_fixed_string.h"

#include <cstdint>

enum { VORN_SHA256_DIGEST_BYTES = 32, VORN_SHA256_HEX_CHARS = 64, VORN_SHA256_BLOCK_BYTES = 64 };

// A plain record: copying it forks the computation.
struct vorn_sha256_context {
  uint64_t compressed_bytes;  // whole 64-byte blocks already compressed
  uint32_t state[8];
  uint8_t block[VORN_SHA256_BLOCK_BYTES];
  uint32_t block_used;  // bytes waiting in block
};

void vorn_sha256_init(vorn_sha256_context* context);
void vorn_sha256_update(vorn_sha256_context* context, const uint8_t* data, uint32_t length);
void vorn_sha256_final(vorn_sha256_context* context, uint8_t digest[VORN_SHA256_DIGEST_BYTES]);
// One compression of a whole block; counts 64 more bytes.
void vorn_sha256_transform(vorn_sha256_context* context, const uint8_t block[VORN_SHA256_BLOCK_BYTES]);

// The digest of text (without its NUL) as 64 hex characters and a NUL.
void vorn_sha256_hex(char out[VORN_SHA256_HEX_CHARS + 1], const char* text);
// Appends the first n hex characters (at most 64) of the digest of text.
void vorn_append_sha256_hex_prefix(vorn_fixed_string* out, const char* text, int n);

// Lowercase hex of digest bytes into out (2 * count characters and a NUL).
void vorn_bytes_to_hex(char* out, const uint8_t* bytes, int count);
