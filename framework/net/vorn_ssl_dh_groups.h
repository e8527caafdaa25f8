#pragma once
// Built-in Diffie-Hellman groups (generator 2) for the temporary-DH
// callback, one per supported key length. Main thread or any thread that
// holds no other reference: the cache has no lock and is filled on the
// thread that runs the TLS handshakes.

#include <openssl/types.h>

// 1 for the seven supported key lengths 512, 768, 1024, 1536, 2048, 3072
// and 4096.
int vorn_dh_key_length_supported(int key_length);
// The cached group of that length, made at its first use; null when the
// length is unsupported or the group cannot be made.
DH* vorn_dh_cached_group(int key_length);
