/*
 * Makes, checks and splits stored password hashes of the form the header describes. split_fields
 * cuts a text at its colons into pointers without copying. The check and regenerate functions
 * reject wrong colon counts, versions other than "00", length fields not two characters long, and
 * zero lengths. They then rebuild "LL:salt:password", hash it and wipe the buffer. Digests are
 * compared with CRYPTO_memcmp, and rejected inputs are logged in quotes.
 */
#include "vorn_password_hash.h"

#include "vorn_hex_digit.h"

#include "vorn_common_passwords.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_sha256.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstring>

namespace {

// Non-hex characters count as 0, so a length field like "zz" declares 0, which both callers
// refuse.
int hex_or_zero(char c)
{
  int value = vorn_hex_digit_value(c);
  return value < 0 ? 0 : value;
}

// The fields of a full hash or an h1 header, as pointers into the text.
struct hash_fields {
  const char* version = nullptr;
  int version_length = 0;
  const char* length_field = nullptr;
  int length_field_length = 0;
  const char* salt = nullptr;
  int salt_length = 0;
  const char* hash = nullptr;
  int hash_length = 0;
  // Every colon is counted, also those past the fourth. Callers demand exactly 3 for a full hash
  // and 2 for an h1 header.
  int colons = 0;
};

// Splits at ':' into up to four fields; text after a fourth ':' belongs to
// no field but its colons are still counted.
hash_fields split_fields(const char* text)
{
  hash_fields f;
  f.version = text;
  for (const char* p = text; *p; ++p) {
    if (*p == ':') {
      ++f.colons;
      if (f.colons == 1)
        f.length_field = p + 1;
      else if (f.colons == 2)
        f.salt = p + 1;
      else if (f.colons == 3)
        f.hash = p + 1;
      continue;
    }
    // A field that never starts keeps a null pointer and length 0, so callers check the colon
    // count before using it.
    switch (f.colons) {
    case 0: ++f.version_length; break;
    case 1: ++f.length_field_length; break;
    case 2: ++f.salt_length; break;
    case 3: ++f.hash_length; break;
    default: break;
    }
  }
  return f;
}

int declared_length(const hash_fields& f)
{
  // Reads two hex digits: "20" gives 2*16+0 = 32. Callers first check that the field is two
  // characters long, so both reads stay inside the text.
  return hex_or_zero(f.length_field[0]) * 16 + hex_or_zero(f.length_field[1]);
}

// The input may be a server's login field: quoted.
void warn(const char* head, const char* input)
{
  vorn_fixed_string line(head);
  line.append(vorn_log_quote(input).text());
  line.append("'");
  log_string(line.text, VORN_LOG_ERROR, VORN_FAC_GENERAL);
}

// Builds LL ":" salt ":" password, the text whose digest is the hash.
void build_hashed_text(vorn_fixed_string* text, const hash_fields& f, const char* password)
{
  // Fields are copied by length because they are not terminated inside the reference.
  // "00:20:abc:..." with password "pw" gives "20:abc:pw".
  for (int i = 0; i < f.length_field_length; ++i)
    text->append_char(f.length_field[i]);
  text->append_char(':');
  for (int i = 0; i < f.salt_length; ++i)
    text->append_char(f.salt[i]);
  text->append_char(':');
  text->append(password);
}

void wipe_fixed_string(vorn_fixed_string* s)
{
  // Wipes the whole buffer, not only its used length.
  vorn_wipe(s->text, sizeof s->text);
  s->length = 0;
}

}  // namespace

void vorn_wipe(void* data, unsigned long length) { OPENSSL_cleanse(data, length); }

// strlen walks both texts first, so the time follows their lengths. CRYPTO_memcmp then reads all
// bytes whatever their content.
int vorn_hash_texts_equal(const char* a, const char* b)
{
  if (!a || !b)
    return 0;
  size_t length = strlen(a);
  if (strlen(b) != length)
    return 0;
  return CRYPTO_memcmp(a, b, length) == 0 ? 1 : 0;
}

// Hashes "20:" + salt + ":" + password, whose LL "20" declares 32 hex characters. So
// vorn_check_password_hash accepts the result with the same password. A salt holding ':' would add
// colons and make the reference fail that check.
void vorn_password_make_hash(vorn_fixed_string* out, const char* salt, const char* password)
{
  vorn_fixed_string hashed("20:");
  hashed.append(salt);
  hashed.append(":");
  hashed.append(password);
  out->append("00:20:");
  out->append(salt);
  out->append(":");
  vorn_append_sha256_hex_prefix(out, hashed.text, 32);
  wipe_fixed_string(&hashed);
}

// Every field is validated before anything is hashed. Example: "00:20:abc:" plus 32 hex characters
// declares 32 and holds 32.
int vorn_check_password_hash(const char* reference, const char* password)
{
  if (!reference || !password || !*reference || !*password)
    return 0;
  hash_fields f = split_fields(reference);
  if (f.colons != 3) {
    warn("Warning in vorn_check_password_hash(), got malformed reference input '", reference);
    return 0;
  }
  if (f.version_length != 2 || f.length_field_length != 2) {
    warn("Warning in vorn_check_password_hash(), got bad version or length field in reference input '",
         reference);
    return 0;
  }
  if (strncmp(f.version, "00", 2) != 0) {
    warn("Warning in vorn_check_password_hash(), got bad version for reference input '", reference);
    return 0;
  }
  int declared = declared_length(f);
  if (declared != f.hash_length) {
    char head[200];
    snprintf(head, sizeof head,
             "Warning in vorn_check_password_hash(), declared length of %d did not match real length of %d"
             " for reference input '",
             declared, f.hash_length);
    warn(head, reference);
    return 0;
  }
  // A hash of no characters would accept every password.
  if (declared == 0) {
    warn("Warning in vorn_check_password_hash(), got zero declared length in reference input '", reference);
    return 0;
  }
  // A declared length beyond the digest's hex text could never match, so it is refused without a
  // log line.
  if (declared > VORN_SHA256_HEX_CHARS)
    return 0;

  vorn_fixed_string hashed;
  build_hashed_text(&hashed, f, password);
  char hex[VORN_SHA256_HEX_CHARS + 1];
  vorn_sha256_hex(hex, hashed.text);
  wipe_fixed_string(&hashed);
  // Only the first declared hex characters of the digest are compared, the same truncation the
  // stored hash was made with.
  int equal = CRYPTO_memcmp(hex, f.hash, static_cast<size_t>(declared)) == 0;
  vorn_wipe(hex, sizeof hex);
  return equal ? 1 : 0;
}

// Checks h1 the way the check function checks a reference, but with two colons and no hash to
// measure. It then appends to out the first declared hex characters of the digest of
// "LL:salt:password".
int vorn_password_regenerate_final_hash_from_h1(vorn_fixed_string* out, const char* h1, const char* password)
{
  if (!h1) {
    log_string("Error in vorn_password_regenerate_final_hash_from_h1(), NULL h1.", VORN_LOG_ERROR,
               VORN_FAC_GENERAL);
    return 0;
  }
  if (!password) {
    log_string("Error in vorn_password_regenerate_final_hash_from_h1(), NULL password.", VORN_LOG_ERROR,
               VORN_FAC_GENERAL);
    return 0;
  }
  hash_fields f = split_fields(h1);
  if (!*h1 || f.colons != 2) {
    warn("Warning in vorn_check_password_hash(), got malformed h1 input '", h1);
    return 0;
  }
  if (f.version_length != 2 || f.length_field_length != 2) {
    warn("Warning in vorn_check_password_hash(), got bad version or length field in h1 input '", h1);
    return 0;
  }
  if (strncmp(f.version, "00", 2) != 0) {
    warn("Warning in vorn_check_password_hash(), got bad version for h1 input '", h1);
    return 0;
  }
  // An empty final hash would make the login's proofs independent of the
  // password.
  int declared = declared_length(f);
  if (declared == 0) {
    warn("Warning in vorn_check_password_hash(), got zero declared length in h1 input '", h1);
    return 0;
  }
  vorn_fixed_string hashed;
  build_hashed_text(&hashed, f, password);
  vorn_append_sha256_hex_prefix(out, hashed.text, declared);
  wipe_fixed_string(&hashed);
  return 1;
}

namespace {

// The last ':' of a full hash, or NULL after logging when there is none or
// it is the first character.
const char* last_colon(const char* full_hash, const char* null_message, const char* malformed_message)
{
  if (!full_hash) {
    log_string(null_message, VORN_LOG_ERROR, VORN_FAC_GENERAL);
    return nullptr;
  }
  const char* colon = strrchr(full_hash, ':');
  // A colon in first place would leave an empty h1 header.
  if (!colon || colon == full_hash) {
    log_string(malformed_message, VORN_LOG_ERROR, VORN_FAC_GENERAL);
    return nullptr;
  }
  return colon;
}

}  // namespace

int vorn_password_extract_h1_header(vorn_fixed_string* out, const char* full_hash)
{
  const char* colon = last_colon(full_hash, "Error in vorn_password_extract_h1_header(), NULL full_hash.",
                                 "Error in vorn_password_extract_h1_header(), malformed full_hash.");
  if (!colon)
    return 0;
  // Copies "00:20:abc" from "00:20:abc:<hash>"; out is appended to, not cleared.
  for (const char* p = full_hash; p < colon; ++p)
    out->append_char(*p);
  return 1;
}

int vorn_password_extract_final_hash(vorn_fixed_string* out, const char* full_hash)
{
  const char* colon = last_colon(full_hash, "Error in vorn_password_extract_final_hash(), NULL full_hash.",
                                 "Error in vorn_password_extract_final_hash(), malformed full_hash.");
  if (!colon)
    return 0;
  // An empty final hash is still appended; the return value tells whether there was one.
  out->append(colon + 1);
  return colon[1] ? 1 : 0;
}

int vorn_password_is_acceptable(const char* password)
{
  if (!password || strlen(password) < 6)
    return 0;
  return vorn_is_common_password(password) ? 0 : 1;
}
