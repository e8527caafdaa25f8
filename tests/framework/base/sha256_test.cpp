/*
 * Checks the SHA-256 helpers against known vectors and against each other. hex_of hashes a
 * NUL-terminated text in one call. hex_by_pieces drives init, update and final over the same bytes
 * in fixed-size pieces, then turns the 32-byte digest into hex, so the two must agree for every
 * split.
 */
#include "vorn_sha256.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string hex_of(const std::string& text)
{
  // 64 hex digits plus the terminating NUL.
  char out[65];
  vorn_sha256_hex(out, text.c_str());
  return out;
}

std::string hex_by_pieces(const std::string& data, size_t piece)
{
  vorn_sha256_context context;
  vorn_sha256_init(&context);
  for (size_t at = 0; at < data.size(); at += piece) {
    // The last piece is shorter when the size is not a multiple of piece.
    size_t n = std::min(piece, data.size() - at);
    vorn_sha256_update(&context, reinterpret_cast<const uint8_t*>(data.data() + at), static_cast<uint32_t>(n));
  }
  uint8_t digest[32];
  vorn_sha256_final(&context, digest);
  char out[65];
  vorn_bytes_to_hex(out, digest, 32);
  return out;
}

TEST(Sha256, NistVectors)
{
  struct row {
    std::string text;
    const char* digest;
  } rows[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // The million-character row pushes many blocks through a single call.
  for (const row& r : rows)
    EXPECT_EQ(r.digest, hex_of(r.text)) << "length " << r.text.size();
}

// Feeding the same bytes in pieces of every awkward size must not change the
// digest: catches faults in the partly-filled block and in the padding that
// crosses a block boundary (55, 56 and 64 bytes of tail).
TEST(Sha256, PiecewiseUpdatesMatchOneShot)
{
  for (size_t length : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 200u}) {
    std::string data;
    for (size_t i = 0; i < length; ++i)
      data.push_back(static_cast<char>('A' + i % 50));
    std::string whole = hex_of(data);
    for (size_t piece : {1u, 3u, 63u, 64u, 100u})
      EXPECT_EQ(whole, hex_by_pieces(data, piece)) << "length " << length << " piece " << piece;
  }
}

TEST(Sha256, HexPrefixIsCutToTheDigest)
{
  struct row {
    int n;
    size_t appended;
  } rows[] = {{0, 0}, {-3, 0}, {12, 12}, {64, 64}, {100, 64}};
  for (const row& r : rows) {
    // The text already holds "x", so the prefix must be appended after it rather than written over
    // it.
    vorn_fixed_string out("x");
    vorn_append_sha256_hex_prefix(&out, "abc", r.n);
    EXPECT_EQ(1 + r.appended, strlen(out.text)) << r.n;
    EXPECT_EQ(std::string("x") + std::string("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
                                     .substr(0, r.appended),
              out.text);
  }
}

}  // namespace
