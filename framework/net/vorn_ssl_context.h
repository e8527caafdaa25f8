#pragma once
// The process-wide TLS context that every TLS-capable socket makes its SSL
// object from, with the framework's cipher list, the temporary-DH callback
// serving built-in groups, and the server certificates and keys registered
// before init_ssl.
//
// Outgoing connections verify their server against the context's trust
// store: the system's default trust paths plus an optional extra file (a
// private CA or a pinned server certificate) named by
// vorn_ssl_set_peer_trust_file. TLS 1.2 is the oldest version spoken.
// Anonymous cipher suites are never offered.
//
// Threads: everything is set up on the main thread before any socket exists;
// afterwards the context is shared read-only, and SSL objects may be made
// from it on any thread.

#include <openssl/ssl.h>

typedef void (*vorn_ssl_pre_setup_callback)();

// Builds the context; 1 on success, 0 on failure (logged).
int init_ssl();
// The current context, or null before init_ssl.
SSL_CTX* vorn_ssl_context();

void vorn_ssl_select_cipher_list_high_no_anull();
// The cipher list text the sockets apply to each connection.
const char* vorn_ssl_current_cipher_list();

void vorn_ssl_add_server_certificate_file(const char* file);
void vorn_ssl_add_server_private_key_file(const char* file);
void vorn_ssl_add_server_certificate_chain_file(const char* file);
void vorn_ssl_add_server_extra_chain_file(const char* file);
void vorn_ssl_set_pre_setup_callback(vorn_ssl_pre_setup_callback callback);
// The PEM texts are kept by pointer, not copied.
void vorn_ssl_set_static_certificate(const char* pem_text);
void vorn_ssl_set_static_private_key(const char* pem_text);
// Installs the PEM pass-phrase callback; needs the context (after init_ssl).
void vorn_ssl_ctx_call(pem_password_cb* callback);

// A file of PEM certificates (a CA, or the server's own certificate to pin)
// trusted for outgoing connections besides the system's trust store; null or
// empty for none. Set before init_ssl; the name is copied.
void vorn_ssl_set_peer_trust_file(const char* file);
const char* vorn_ssl_get_peer_trust_file();
// 0 when the last init_ssl could not load the named trust file (init_ssl
// still succeeds: connections then fail their verification); else 1.
int vorn_ssl_peer_trust_file_loaded();

// Forgets the registered files, texts, trust file and callback (the context
// itself stays). For programs and tests that set up more than once.
void vorn_ssl_forget_setup();

// The temporary-DH callback: a cached built-in group of the key length, or
// null for an unsupported length.
DH* get_tmp_dh_callback(SSL* tls, int is_export, int key_length);

// Logs text, then the text of the library's next queued error.
void log_ssl_error_queue(const char* text);
