#pragma once
// Small helpers around calls into the TLS library. Every TLS call starts
// with a clean errno and an empty error queue, so that what is examined
// afterwards belongs to that call; and a peer that closes without the TLS
// goodbye is reported as the system-call class, as older libraries did, so
// that close reasons stay the same whichever library is linked.
// Any thread; they touch only the calling thread's error state.

#include <openssl/ssl.h>

// Clears errno and the calling thread's TLS error queue.
void vorn_ssl_prepare_call();

// SSL_get_error, with an unexpected end of stream mapped to
// SSL_ERROR_SYSCALL.
int vorn_ssl_get_error(const SSL* tls, int ret);
