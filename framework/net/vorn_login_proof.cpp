#include "vorn_login_proof.h"

#include "vorn_password_hash.h"
#include "vorn_sha256.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>

namespace {

int fill_from_system(unsigned char* bytes, int n)
{
  int got = 0;
  while (got < n) {
    ssize_t r = getrandom(bytes + got, n - got, 0);
    if (r < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    got += static_cast<int>(r);
  }
  if (got == n)
    return 1;
  FILE* f = fopen("/dev/urandom", "rb");
  if (!f)
    return 0;
  size_t read = fread(bytes, 1, n, f);
  fclose(f);
  return read == static_cast<size_t>(n);
}

}  // namespace

int vorn_login_random_base32_append(vorn_fixed_string* out, int n)
{
  unsigned char bytes[64];
  while (n > 0) {
    int step = n < static_cast<int>(sizeof bytes) ? n : static_cast<int>(sizeof bytes);
    if (!fill_from_system(bytes, step))
      return 0;
    for (int i = 0; i < step; ++i) {
      int v = bytes[i] >> 3;
      out->append_char(static_cast<char>(v < 10 ? '0' + v : 'a' + v - 10));
    }
    n -= step;
  }
  vorn_wipe(bytes, sizeof bytes);
  return 1;
}

void vorn_login_make_proof(vorn_fixed_string* out, const char* tag, const char* nonce, const char* user,
                           const char* hash)
{
  vorn_fixed_string text(tag);
  text.append(nonce);
  text.append(":");
  text.append(user);
  text.append(":");
  text.append(hash);
  char hex[VORN_SHA256_HEX_CHARS + 1];
  vorn_sha256_hex(hex, text.text);
  out->append(hex);
  vorn_wipe(text.text, sizeof text.text);
}
