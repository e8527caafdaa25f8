#pragma once
// Random text from the operating system's random source, for the values an
// attacker must not predict (login nonces, web path nonces, salts). The
// multiply-with-carry generator serves everything else. Any thread.

#include "vorn_fixed_string.h"

// Fills bytes from the kernel; 1 on success, 0 (and bytes untouched in
// meaning) when the source cannot be read.
int vorn_secure_random_bytes(void* bytes, int count);
// Appends n characters of the base-32 alphabet '0'-'9', 'a'-'v' (one-
// character appends); 1 on success, 0 with nothing appended on failure.
int vorn_secure_random_base32_append(vorn_fixed_string* out, int n);
