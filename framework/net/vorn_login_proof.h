#pragma once
// The cryptographic pieces of the packet login: nonces and salts from the
// operating system's random source and the proof texts. Proofs are compared
// with vorn_hash_texts_equal (constant time).
// No shared state; any thread.

#include "vorn_fixed_string.h"

// Appends n characters of the base-32 alphabet ('0'-'9', 'a'-'v') drawn from
// the operating system's random source. 0 when that source failed (nothing
// appended then).
int vorn_login_random_base32_append(vorn_fixed_string* out, int n);

// Appends the 64 hex characters of SHA-256(tag + nonce + ":" + user + ":" + hash).
void vorn_login_make_proof(vorn_fixed_string* out, const char* tag, const char* nonce, const char* user,
                           const char* hash);
