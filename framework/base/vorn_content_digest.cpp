/*
 * Computes a length plus a SHA-256 digest, either from bytes fed in pieces to
 * vorn_content_digester or from an open file read with pread. The digester keeps a running context
 * and a byte count; digest() finalises a copy of the context, so pieces may still follow.
 */
#include "vorn_content_digest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool operator==(const vorn_content_digest& a, const vorn_content_digest& b)
{
  return a.length == b.length && std::memcmp(a.sha256, b.sha256, sizeof a.sha256) == 0;
}

vorn_content_digester::vorn_content_digester() { vorn_sha256_init(&context_); }

void vorn_content_digester::add(const void* data, size_t length)
{
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The total is counted in 64 bits before any splitting, so a 5 GiB add counts in full even
  // though the context sees it in two calls.
  length_ += length;
  // The context takes at most 4 GiB at a time.
  while (length > 0) {
    // Example: 5 GiB goes in as one UINT32_MAX piece, then the remaining 1 GiB plus one byte.
    const uint32_t piece = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
    vorn_sha256_update(&context_, bytes, piece);
    bytes += piece;
    length -= piece;
  }
}

vorn_content_digest vorn_content_digester::digest() const
{
  vorn_sha256_context ending = context_;  // a copy: more may still be added
  vorn_content_digest result;
  result.length = length_;
  vorn_sha256_final(&ending, result.sha256);
  return result;
}

vorn_content_digest vorn_digest_of(const void* data, size_t length)
{
  vorn_content_digester digester;
  digester.add(data, length);
  return digester.digest();
}

bool vorn_digest_open_file(int fd, uint64_t limit, vorn_content_digest* out)
{
  struct stat st;
  // The size check refuses an oversized file before anything is read; anything but a regular file,
  // such as a pipe, is refused too.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > limit)
    return false;
  vorn_content_digester digester;
  char buffer[16384];
  uint64_t offset = 0;
  for (;;) {
    // An explicit offset leaves the descriptor's own position untouched; an interrupted read is
    // simply retried.
    const ssize_t got = pread(fd, buffer, sizeof buffer, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    if (got == 0)
      break;
    offset += static_cast<uint64_t>(got);
    // Grown past the limit while it was read.
    if (offset > limit)
      return false;
    digester.add(buffer, static_cast<size_t>(got));
  }
  *out = digester.digest();
  return true;
}
