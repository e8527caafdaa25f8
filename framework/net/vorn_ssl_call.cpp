/*
 * Wraps each TLS call: one helper clears errno and the thread's error queue before it, and the
 * other classifies its result, reporting an unexpected end of stream as a system-call error.
 */
#include "vorn_ssl_call.h"

#include <cerrno>
#include <openssl/err.h>

void vorn_ssl_prepare_call()
{
  errno = 0;
  ERR_clear_error();
}

int vorn_ssl_get_error(const SSL* tls, int ret)
{
  int error = SSL_get_error(tls, ret);
#ifdef SSL_R_UNEXPECTED_EOF_WHILE_READING
  if (error == SSL_ERROR_SSL) {
    unsigned long queued = ERR_peek_error();
    if (ERR_GET_LIB(queued) == ERR_LIB_SSL && ERR_GET_REASON(queued) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
      return SSL_ERROR_SYSCALL;
  }
#endif
  return error;
}
