/*
 * Computes SHA-256 by buffering input into 64-byte blocks and passing each full block to
 * libcrypto's compression function, while padding, the length field and the digest bytes are
 * produced here. vorn_sha256_init must run first, and update may then be called any number of
 * times. final pads the data, writes the digest and wipes the buffer, but leaves the state and the
 * byte count spent, so the context needs init again before reuse. The hex helpers run one whole
 * computation over a NUL-terminated text.
 */
#include "vorn_sha256.h"

#include "vorn_hex_digit.h"

// The compression function is libcrypto's; only the block-level entry point
// lets the context stay a plain copyable record, and that entry point is
// marked deprecated in OpenSSL 3 although it remains supported.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cstring>

namespace {

const uint32_t initial_state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Copies the state into a zeroed libcrypto context, runs one block through it, copies the state
// back and wipes the context, so only state[8] carries over between blocks.
void compress(uint32_t state[8], const uint8_t* block)
{
  SHA256_CTX core;
  memset(&core, 0, sizeof core);
  memcpy(core.h, state, sizeof core.h);
  SHA256_Transform(&core, block);
  memcpy(state, core.h, sizeof core.h);
  OPENSSL_cleanse(&core, sizeof core);
}

}  // namespace

void vorn_sha256_init(vorn_sha256_context* context)
{
  context->compressed_bytes = 0;
  memcpy(context->state, initial_state, sizeof context->state);
  memset(context->block, 0, sizeof context->block);
  context->block_used = 0;
}

void vorn_sha256_transform(vorn_sha256_context* context, const uint8_t block[VORN_SHA256_BLOCK_BYTES])
{
  compress(context->state, block);
  context->compressed_bytes += VORN_SHA256_BLOCK_BYTES;
}

void vorn_sha256_update(vorn_sha256_context* context, const uint8_t* data, uint32_t length)
{
  if (!data || length == 0)
    return;
  // Tops up a partly filled buffer first. For example, with block_used 40 and length 100, 24 bytes
  // complete the block, which is compressed; 64 of the remaining 76 bytes are then compressed
  // straight from data, and 12 wait in the buffer.
  if (context->block_used > 0) {
    uint32_t room = VORN_SHA256_BLOCK_BYTES - context->block_used;
    uint32_t take = length < room ? length : room;
    memcpy(context->block + context->block_used, data, take);
    context->block_used += take;
    data += take;
    length -= take;
    if (context->block_used < VORN_SHA256_BLOCK_BYTES)
      return;
    vorn_sha256_transform(context, context->block);
    context->block_used = 0;
  }
  while (length >= VORN_SHA256_BLOCK_BYTES) {
    vorn_sha256_transform(context, data);
    data += VORN_SHA256_BLOCK_BYTES;
    length -= VORN_SHA256_BLOCK_BYTES;
  }
  memcpy(context->block, data, length);
  context->block_used = length;
}

void vorn_sha256_final(vorn_sha256_context* context, uint8_t digest[VORN_SHA256_DIGEST_BYTES])
{
  // Only vorn_sha256_transform adds to compressed_bytes, so the padding compressions below do not
  // change this length.
  uint64_t bit_length = (context->compressed_bytes + context->block_used) * 8;
  uint32_t used = context->block_used;
  context->block[used++] = 0x80;
  // After the 0x80 byte, eight bytes must remain for the length. With block_used 60, used is 61,
  // so this block is zero-filled and compressed, and the length goes into a fresh block of zeros.
  if (used > 56) {
    memset(context->block + used, 0, VORN_SHA256_BLOCK_BYTES - used);
    compress(context->state, context->block);
    used = 0;
  }
  memset(context->block + used, 0, 56 - used);
  for (int i = 0; i < 8; ++i)
    context->block[56 + i] = static_cast<uint8_t>(bit_length >> (56 - 8 * i));
  compress(context->state, context->block);
  for (int i = 0; i < 8; ++i) {
    digest[4 * i] = static_cast<uint8_t>(context->state[i] >> 24);
    digest[4 * i + 1] = static_cast<uint8_t>(context->state[i] >> 16);
    digest[4 * i + 2] = static_cast<uint8_t>(context->state[i] >> 8);
    digest[4 * i + 3] = static_cast<uint8_t>(context->state[i]);
  }
  // The buffer may hold the tail of a password.
  OPENSSL_cleanse(context->block, sizeof context->block);
  context->block_used = 0;
}

void vorn_bytes_to_hex(char* out, const uint8_t* bytes, int count)
{
  for (int i = 0; i < count; ++i) {
    out[2 * i] = vorn_hex_digit_char(bytes[i] >> 4);
    out[2 * i + 1] = vorn_hex_digit_char(bytes[i]);
  }
  out[2 * count] = 0;
}

void vorn_sha256_hex(char out[VORN_SHA256_HEX_CHARS + 1], const char* text)
{
  vorn_sha256_context context;
  vorn_sha256_init(&context);
  if (text)
    vorn_sha256_update(&context, reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(strlen(text)));
  uint8_t digest[VORN_SHA256_DIGEST_BYTES];
  vorn_sha256_final(&context, digest);
  vorn_bytes_to_hex(out, digest, VORN_SHA256_DIGEST_BYTES);
  OPENSSL_cleanse(&context, sizeof context);
}

void vorn_append_sha256_hex_prefix(vorn_fixed_string* out, const char* text, int n)
{
  if (n <= 0)
    return;
  if (n > VORN_SHA256_HEX_CHARS)
    n = VORN_SHA256_HEX_CHARS;
  char hex[VORN_SHA256_HEX_CHARS + 1];
  vorn_sha256_hex(hex, text);
  for (int i = 0; i < n; ++i)
    out->append_char(hex[i]);
}
