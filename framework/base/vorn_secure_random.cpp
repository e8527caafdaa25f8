/*
 * Reads kernel randomness with getrandom and turns it into base-32 text, one character per random
 * byte, fetched in chunks of at most 256 bytes.
 */
#include "vorn_secure_random.h"

#include "vorn_log.h"

#include <sys/random.h>

#include <cerrno>

int vorn_secure_random_bytes(void* bytes, int count)
{
  unsigned char* p = static_cast<unsigned char*>(bytes);
  while (count > 0) {
    // getrandom may return fewer bytes than asked for, so the loop moves past what arrived and
    // asks for the rest; EINTR only retries.
    ssize_t got = getrandom(p, static_cast<size_t>(count), 0);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      log_string("Error in vorn_secure_random_bytes(), getrandom failed.", VORN_LOG_ERROR, VORN_FAC_GENERAL);
      return 0;
    }
    p += got;
    count -= static_cast<int>(got);
  }
  return 1;
}

int vorn_secure_random_base32_append(vorn_fixed_string* out, int n)
{
  if (n <= 0)
    return 1;
  unsigned char bytes[256];
  while (n > 0) {
    int chunk = n < static_cast<int>(sizeof bytes) ? n : static_cast<int>(sizeof bytes);
    if (!vorn_secure_random_bytes(bytes, chunk))
      return 0;
    // 32 divides 256, so the low five bits of a byte are uniform.
    for (int i = 0; i < chunk; ++i) {
      // Byte 0xFF gives 31, which becomes 'a' + 21, that is 'v'.
      int v = bytes[i] & 31;
      out->append_char(static_cast<char>(v < 10 ? '0' + v : 'a' + v - 10));
    }
    n -= chunk;
  }
  return 1;
}
