/*
 * Hashes tag, nonce, user and hash as one text and appends the 64-character hex digest to out.
 */
#include "vorn_login_proof.h"

#include "vorn_password_hash.h"
#include "vorn_sha256.h"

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
  // The joined text holds the hash, so it is wiped.
  vorn_wipe(text.text, sizeof text.text);
}
