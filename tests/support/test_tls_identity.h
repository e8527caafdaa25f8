#pragma once
// Throwaway TLS identities for tests: a fresh certificate authority and a
// server certificate it issued, made in memory at test time (EC P-256,
// SHA-256, valid from an hour ago for a day). Nothing is written to disk
// unless asked for. Any thread; every call makes new keys.

#include "temp_dir.h"

#include <openssl/ssl.h>

#include <string>
#include <vector>

struct test_tls_identity {
  std::string ca_certificate_pem;   // the authority's self-signed certificate
  std::string ca_private_key_pem;
  std::string certificate_pem;      // the server certificate issued by it
  std::string private_key_pem;      // the server's key
};

// A new authority and a server certificate for the given DNS names and IP
// addresses (subject alternative names); the first DNS name (or the first
// address) is also the common name. The defaults fit a loopback server.
test_tls_identity make_test_tls_identity(const std::vector<std::string>& dns_names = {"localhost"},
                                         const std::vector<std::string>& ip_addresses = {"127.0.0.1"});

// A test suite's two authorities: `trusted`, whose CA certificate is written
// to `ca_file` in a temporary directory for the side that checks, and
// `impostor`, issued by another authority that nobody trusts. Made once per
// suite, since making keys is slow. ca_file is empty when it could not be
// written.
struct test_tls_trust {
  test_tls_trust();
  test_tls_identity trusted;
  test_tls_identity impostor;
  temp_dir dir;
  std::string ca_file;
};

// Makes a TLS context, or one connection, present the identity's server
// certificate and key.
void use_test_tls_identity(SSL_CTX* context, const test_tls_identity& identity);
void use_test_tls_identity(SSL* tls, const test_tls_identity& identity);
