#pragma once
// The proof texts of the packet login (its nonces and salts come from
// vorn_secure_random_base32_append). Proofs are compared
// with vorn_hash_texts_equal (constant time).
// No shared state; any thread.

#include "vorn_fixed_string.h"

// Appends the 64 hex characters of SHA-256(tag + nonce + ":" + user + ":" + hash).
void vorn_login_make_proof(vorn_fixed_string* out, const char* tag, const char* nonce, const char* user,
                           const char* hash);
