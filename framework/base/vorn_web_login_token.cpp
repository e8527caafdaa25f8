/*
 * Holds the web login token in three file-local fixed strings and builds session paths from it.
 * Setting always clears first, so the token is either three non-empty texts or empty. Building
 * needs all three, draws a fresh nonce, hashes the private key joined to the nonce, and appends
 * only the public key, proof, nonce and name to the caller's string.
 */
#include "vorn_web_login_token.h"

#include "vorn_password_hash.h"
#include "vorn_secure_random.h"
#include "vorn_sha256.h"

namespace {

vorn_fixed_string token_name;
vorn_fixed_string token_public_key;
vorn_fixed_string token_private_key;

const int nonce_chars = 12;
const int proof_chars = 12;

void wipe(vorn_fixed_string* s)
{
  // The whole text array goes to vorn_wipe, not only its used length, before the string is marked
  // empty.
  vorn_wipe(s->text, sizeof s->text);
  s->length = 0;
}

}  // namespace

void vorn_client_clear_web_login_token()
{
  token_name.clear();
  token_public_key.clear();
  wipe(&token_private_key);
}

void vorn_client_set_web_login_token(const char* name, const char* public_key, const char* private_key)
{
  vorn_client_clear_web_login_token();
  if (!name || !*name || !public_key || !*public_key || !private_key || !*private_key)
    return;
  token_name.append(name);
  token_public_key.append(public_key);
  token_private_key.append(private_key);
}

const char* vorn_client_get_web_login_name() { return token_name.text; }

int vorn_client_build_web_session_path(vorn_fixed_string* out)
{
  if (token_name.length == 0 || token_public_key.length == 0 || token_private_key.length == 0)
    return 0;
  // The nonce must not be predictable, so it comes from the system's source
  // rather than the game's random generator.
  vorn_fixed_string nonce;
  if (!vorn_secure_random_base32_append(&nonce, nonce_chars))
    return 0;
  // keyed is the private key, a colon, then the nonce. The proof is the first proof_chars
  // characters that vorn_append_sha256_hex_prefix gives for it.
  vorn_fixed_string keyed(token_private_key.text);
  keyed.append(":");
  keyed.append(nonce.text);
  vorn_fixed_string proof;
  vorn_append_sha256_hex_prefix(&proof, keyed.text, proof_chars);
  // keyed holds a copy of the private key, so it is wiped as soon as the proof is made.
  wipe(&keyed);

  // out is appended to, never reset: whatever the caller already put there stays in front of
  // "session/".
  out->append("session/");
  out->append(token_public_key.text);
  out->append("/");
  out->append(proof.text);
  out->append("/");
  out->append(nonce.text);
  out->append("/");
  out->append(token_name.text);
  return 1;
}
