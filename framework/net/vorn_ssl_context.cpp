// SSL_CTX_set_tmp_dh_callback is deprecated in OpenSSL 3 but still serves
// the temporary-DH groups for DHE suites.
#define OPENSSL_SUPPRESS_DEPRECATED 1
#include "vorn_ssl_context.h"

#include "vorn_file_system.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_net_log.h"
#include "vorn_ssl_dh_groups.h"
#include "vorn_ssl_file_lists.h"

#include <csignal>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <string>

namespace {

SSL_CTX* context = nullptr;

const char* const cipher_list_high_no_anull = "HIGH:@STRENGTH:!aNULL";
const char* current_cipher_list = cipher_list_high_no_anull;

vorn_ssl_pre_setup_callback pre_setup_callback = nullptr;
const char* static_certificate = nullptr;
const char* static_private_key = nullptr;
std::string peer_trust_file;
int peer_trust_file_loaded = 1;

void ssl_log(const char* text, int category) { log_string(text, category, VORN_FAC_SSL); }

int load_chain_file(const char* file) { return SSL_CTX_load_verify_locations(context, file, nullptr) == 1; }
int load_certificate_file(const char* file) { return SSL_CTX_use_certificate_chain_file(context, file) == 1; }
int load_private_key_file(const char* file)
{
  return SSL_CTX_use_PrivateKey_file(context, file, SSL_FILETYPE_PEM) == 1;
}

// Logs "<format with the file name>" and the library's error, and fails.
// The name is quoted: the trusted-certificates file is named in the
// settings file.
int fail_with_file(const char* format, const char* file)
{
  char text[1200];
  snprintf(text, sizeof text, format, vorn_log_quote(file).text());
  log_ssl_error_queue(text);
  return 0;
}

int load_file_lists()
{
  const char* failed = nullptr;
  if (!vorn_ssl_file_list_each(VORN_SSL_CERTIFICATE_CHAINS, load_chain_file, &failed))
    return fail_with_file("Error in init_ssl(), unable to load server certificate chain from file '%s'.", failed);
  if (!vorn_ssl_file_list_each(VORN_SSL_EXTRA_CERTIFICATE_CHAINS, load_chain_file, &failed))
    return fail_with_file("Error in init_ssl(), unable to load server extra certificate chain from file '%s'.",
                          failed);
  if (!vorn_ssl_file_list_each(VORN_SSL_SERVER_CERTIFICATES, load_certificate_file, &failed))
    return fail_with_file("Error in init_ssl(), unable to load server certificate from file '%s'.", failed);
  if (!vorn_ssl_file_list_each(VORN_SSL_SERVER_PRIVATE_KEYS, load_private_key_file, &failed))
    return fail_with_file("Error in init_ssl(), unable to load server private key from file '%s'.", failed);
  return 1;
}

int load_static_texts()
{
  if (static_certificate) {
    BIO* bio = BIO_new_mem_buf(static_certificate, -1);
    X509* certificate = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!certificate) {
      log_ssl_error_queue("Unable to read static certificate.");
      return 0;
    }
    int used = SSL_CTX_use_certificate(context, certificate);
    X509_free(certificate);
    if (used != 1) {
      log_ssl_error_queue("Unable to load static certificate.");
      return 0;
    }
  }
  if (static_private_key) {
    BIO* bio = BIO_new_mem_buf(static_private_key, -1);
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!key) {
      log_ssl_error_queue("Unable to read static private key.");
      return 0;
    }
    int used = SSL_CTX_use_PrivateKey(context, key);
    EVP_PKEY_free(key);
    if (used != 1) {
      log_ssl_error_queue("Unable to load static private key.");
      return 0;
    }
  }
  return 1;
}

// The extra trusted certificates (PEM certificates and revocation lists, as
// the library's own loader takes them), read through the regular-file opener
// like every file the client reads: a FIFO named there would otherwise hold
// the connect, and the window thread with it, in the library's open. False
// when nothing could be added.
bool load_peer_trust_file(const char* path)
{
  FILE* file = vorn_fopen_regular_file(path);
  if (!file)
    return false;
  BIO* bio = BIO_new_fp(file, BIO_CLOSE);
  if (!bio) {
    fclose(file);
    return false;
  }
  STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  bool added_all = infos && store;
  int added = 0;
  for (int i = 0; added_all && i < sk_X509_INFO_num(infos); ++i) {
    const X509_INFO* info = sk_X509_INFO_value(infos, i);
    if (info->x509) {
      added_all = X509_STORE_add_cert(store, info->x509) == 1;
      ++added;
    }
    if (added_all && info->crl) {
      added_all = X509_STORE_add_crl(store, info->crl) == 1;
      ++added;
    }
  }
  sk_X509_INFO_pop_free(infos, X509_INFO_free);
  return added_all && added > 0;
}

// The trust store for verifying servers: the system's default paths, and the
// extra file when one is named. A file that cannot be loaded is logged;
// connections then fail their verification with a clear reason instead of
// the whole framework refusing to start.
void set_up_peer_trust()
{
  if (SSL_CTX_set_default_verify_paths(context) != 1)
    log_ssl_error_queue("Warning in init_ssl(), unable to load the system's trusted certificates.");
  peer_trust_file_loaded =
      peer_trust_file.empty() || load_peer_trust_file(peer_trust_file.c_str());
  if (!peer_trust_file_loaded)
    fail_with_file("Error in init_ssl(), unable to load trusted certificates from file '%s'.",
                   peer_trust_file.c_str());
  // A pinned server certificate need not chain up to a self-signed root.
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  if (store)
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
  ERR_clear_error();
}

DH* dh_callback_adapter(SSL* tls, int is_export, int key_length)
{
  return get_tmp_dh_callback(tls, is_export, key_length);
}

} // namespace

int init_ssl()
{
  signal(SIGPIPE, SIG_IGN);
  OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);

  const SSL_METHOD* method = SSLv23_method();
  if (!method) {
    log_ssl_error_queue("Error in init_ssl(), unable to allocate method?");
    return 0;
  }
  // A context of an earlier call is replaced. Only our reference to it is
  // dropped: SSL objects made from it hold references of their own and keep
  // it alive as long as they need it.
  SSL_CTX* fresh = SSL_CTX_new(method);
  if (!fresh) {
    log_ssl_error_queue("Error in init_ssl(), unable to allocate context?");
    return 0;
  }
  if (context)
    SSL_CTX_free(context);
  context = fresh;
  if (SSL_CTX_set_options(context, SSL_OP_NO_SSLv3) == 0) {
    log_ssl_error_queue("Error in init_ssl(), unable to set SSL options to disable SSLv3.");
    return 0;
  }
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  // Output frames may be written partly and are retried from the frame's
  // write position.
  SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  if (SSL_CTX_set_cipher_list(context, current_cipher_list) != 1) {
    log_ssl_error_queue("Error in init_ssl(), unable to set cipher suite?");
    return 0;
  }
  if (pre_setup_callback)
    pre_setup_callback();
  SSL_CTX_set_tmp_dh_callback(context, dh_callback_adapter);
  if (!load_file_lists())
    return 0;
  if (!load_static_texts())
    return 0;
  set_up_peer_trust();
  return 1;
}

SSL_CTX* vorn_ssl_context() { return context; }

void vorn_ssl_select_cipher_list_high_no_anull() { current_cipher_list = cipher_list_high_no_anull; }

const char* vorn_ssl_current_cipher_list() { return current_cipher_list; }

void vorn_ssl_add_server_certificate_file(const char* file)
{
  vorn_ssl_file_list_append(VORN_SSL_SERVER_CERTIFICATES, file);
}

void vorn_ssl_add_server_private_key_file(const char* file)
{
  vorn_ssl_file_list_append(VORN_SSL_SERVER_PRIVATE_KEYS, file);
}

void vorn_ssl_add_server_certificate_chain_file(const char* file)
{
  vorn_ssl_file_list_append(VORN_SSL_CERTIFICATE_CHAINS, file);
}

void vorn_ssl_add_server_extra_chain_file(const char* file)
{
  vorn_ssl_file_list_append(VORN_SSL_EXTRA_CERTIFICATE_CHAINS, file);
}

void vorn_ssl_set_pre_setup_callback(vorn_ssl_pre_setup_callback callback) { pre_setup_callback = callback; }

void vorn_ssl_set_static_certificate(const char* pem_text) { static_certificate = pem_text; }

void vorn_ssl_set_static_private_key(const char* pem_text) { static_private_key = pem_text; }

void vorn_ssl_ctx_call(pem_password_cb* callback)
{
  if (context)
    SSL_CTX_set_default_passwd_cb(context, callback);
}

void vorn_ssl_set_peer_trust_file(const char* file) { peer_trust_file = file ? file : ""; }

const char* vorn_ssl_get_peer_trust_file() { return peer_trust_file.c_str(); }

int vorn_ssl_peer_trust_file_loaded() { return peer_trust_file_loaded; }

void vorn_ssl_forget_setup()
{
  vorn_ssl_file_lists_clear();
  pre_setup_callback = nullptr;
  static_certificate = nullptr;
  static_private_key = nullptr;
  peer_trust_file.clear();
  peer_trust_file_loaded = 1;
}

DH* get_tmp_dh_callback(SSL* tls, int is_export, int key_length)
{
  (void)tls;
  if (key_length < 1024)
    vorn_net_logf(VORN_LOG_NOTICE, VORN_FAC_SSL,
                  "Warning in get_tmp_dh_callback(), requested short key length %4d, export %d.", key_length,
                  is_export);
  if (!vorn_dh_key_length_supported(key_length)) {
    vorn_net_logf(VORN_LOG_WARNING, VORN_FAC_SSL,
                  "Warning in get_tmp_dh_callback(), unsupported key length %4d, export %d.", key_length, is_export);
    return nullptr;
  }
  return vorn_dh_cached_group(key_length);
}

void log_ssl_error_queue(const char* text)
{
  ssl_log(text, VORN_LOG_CRITICAL);
  char error_text[256];
  ERR_error_string_n(ERR_get_error(), error_text, sizeof error_text);
  ssl_log(error_text, VORN_LOG_CRITICAL);
}
