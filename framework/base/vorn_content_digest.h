#pragma once
// Bytes as far as telling two versions of a file apart needs: their length
// and their SHA-256 digest. A file rewritten with the same bytes (a touch, an
// editor saving with no change, a backup tool) has the same digest; any
// other bytes have another. The digester is one thread's at a time; the
// functions use their own buffers, so any thread may call them.

#include "vorn_sha256.h"

#include <cstddef>
#include <cstdint>

struct vorn_content_digest {
  uint64_t length = 0;
  uint8_t sha256[VORN_SHA256_DIGEST_BYTES] = {};
};

bool operator==(const vorn_content_digest& a, const vorn_content_digest& b);
inline bool operator!=(const vorn_content_digest& a, const vorn_content_digest& b) { return !(a == b); }

// The digest of bytes given piece by piece.
class vorn_content_digester {
public:
  vorn_content_digester();
  void add(const void* data, size_t length);
  // The digest of every byte added so far; more may be added after.
  vorn_content_digest digest() const;

private:
  vorn_sha256_context context_;
  uint64_t length_ = 0;
};

// The digest of the length bytes at data.
vorn_content_digest vorn_digest_of(const void* data, size_t length);

// The digest of the open regular file fd from its start to its end, read
// with pread (the descriptor's offset stays where it is). False when it
// cannot be read, or holds more than limit bytes (then no more than that is
// read).
bool vorn_digest_open_file(int fd, uint64_t limit, vorn_content_digest* out);
