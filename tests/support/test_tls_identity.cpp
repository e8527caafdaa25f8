/*
 * Makes a throwaway TLS identity: a self-signed P-256 authority and a server certificate signed by
 * it, all handed back as PEM text, with every OpenSSL object freed before the return. The use_
 * functions parse the server pair back out of that text and install it on a context or a
 * connection. test_tls_trust holds two such identities from separate authorities and writes the
 * trusted one's authority certificate to a file.
 */
#include "test_tls_identity.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Without working key generation no TLS test can run; stop loudly.
[[noreturn]] void give_up(const std::string& what)
{
  fprintf(stderr, "test_tls_identity: %s\n", what.c_str());
  abort();
}

EVP_PKEY* make_key()
{
  // Each call makes a fresh elliptic-curve key on the P-256 curve.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key)
    give_up("key generation failed");
  return key;
}

std::string key_pem(EVP_PKEY* key)
{
  BIO* bio = BIO_new(BIO_s_mem());
  // No cipher is given, so the key is written unencrypted.
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  std::string text(data, static_cast<size_t>(length));
  BIO_free(bio);
  return text;
}

std::string certificate_pem(X509* certificate)
{
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, certificate);
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  std::string text(data, static_cast<size_t>(length));
  BIO_free(bio);
  return text;
}

void add_extension(X509* certificate, X509* issuer, int nid, const std::string& value)
{
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  if (!extension)
    give_up("bad extension " + value);
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

X509* new_certificate(EVP_PKEY* key, const std::string& common_name)
{
  X509* certificate = X509_new();
  // The value 2 means an X.509 version 3 certificate, which extensions need.
  X509_set_version(certificate, 2);
  unsigned char serial_bytes[16];
  RAND_bytes(serial_bytes, sizeof serial_bytes);
  // Clearing the top bit keeps the 16-byte serial a positive integer.
  serial_bytes[0] &= 0x7f;
  BIGNUM* serial = BN_bin2bn(serial_bytes, sizeof serial_bytes, nullptr);
  BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate));
  BN_free(serial);
  // Valid from an hour before now to a day after, so small clock differences do not make it look
  // not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name.c_str()),
                             -1, -1, 0);
  return certificate;
}

} // namespace

test_tls_identity make_test_tls_identity(const std::vector<std::string>& dns_names,
                                         const std::vector<std::string>& ip_addresses)
{
  test_tls_identity identity;

  EVP_PKEY* ca_key = make_key();
  X509* ca = new_certificate(ca_key, "Tavlin test authority");
  // Issuer and subject are the same name: the authority is self-signed.
  X509_set_issuer_name(ca, X509_get_subject_name(ca));
  add_extension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
  add_extension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
  // The authority key identifier added to the server below is taken from this.
  add_extension(ca, ca, NID_subject_key_identifier, "hash");
  X509_sign(ca, ca_key, EVP_sha256());

  // The first DNS name, else the first address, else a fixed name: for dns {"localhost"} and no
  // addresses the name is "localhost".
  std::string common_name = !dns_names.empty() ? dns_names.front()
                            : !ip_addresses.empty() ? ip_addresses.front()
                                                    : std::string("test server");
  EVP_PKEY* server_key = make_key();
  X509* server = new_certificate(server_key, common_name);
  X509_set_issuer_name(server, X509_get_subject_name(ca));
  add_extension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
  add_extension(server, ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
  add_extension(server, ca, NID_ext_key_usage, "serverAuth");
  add_extension(server, ca, NID_authority_key_identifier, "keyid:always");
  std::string names;
  for (const std::string& dns : dns_names)
    names += (names.empty() ? "" : ",") + std::string("DNS:") + dns;
  for (const std::string& ip : ip_addresses)
    names += (names.empty() ? "" : ",") + std::string("IP:") + ip;
  if (!names.empty())
    add_extension(server, ca, NID_subject_alt_name, names);
  // Signed with the authority's key, so a client that trusts the authority's certificate accepts
  // this one.
  X509_sign(server, ca_key, EVP_sha256());

  identity.ca_certificate_pem = certificate_pem(ca);
  identity.ca_private_key_pem = key_pem(ca_key);
  identity.certificate_pem = certificate_pem(server);
  identity.private_key_pem = key_pem(server_key);

  // The PEM strings hold everything the caller needs, so no OpenSSL object outlives the call.
  X509_free(server);
  EVP_PKEY_free(server_key);
  X509_free(ca);
  EVP_PKEY_free(ca_key);
  return identity;
}

namespace {

// The identity's server certificate and key, read back from their PEM text;
// the caller frees both.
void read_server_pair(const test_tls_identity& identity, X509** certificate, EVP_PKEY** key)
{
  // The server pair only; the authority's key is not installed anywhere.
  BIO* bio = BIO_new_mem_buf(identity.certificate_pem.data(), static_cast<int>(identity.certificate_pem.size()));
  *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  bio = BIO_new_mem_buf(identity.private_key_pem.data(), static_cast<int>(identity.private_key_pem.size()));
  *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
}

}  // namespace

void use_test_tls_identity(SSL_CTX* context, const test_tls_identity& identity)
{
  X509* certificate = nullptr;
  EVP_PKEY* key = nullptr;
  read_server_pair(identity, &certificate, &key);
  // The context takes its own references, so the local copies are freed below.
  SSL_CTX_use_certificate(context, certificate);
  SSL_CTX_use_PrivateKey(context, key);
  X509_free(certificate);
  EVP_PKEY_free(key);
}

void use_test_tls_identity(SSL* tls, const test_tls_identity& identity)
{
  X509* certificate = nullptr;
  EVP_PKEY* key = nullptr;
  read_server_pair(identity, &certificate, &key);
  SSL_use_certificate(tls, certificate);
  SSL_use_PrivateKey(tls, key);
  X509_free(certificate);
  EVP_PKEY_free(key);
}

// The two identities have different authorities, so the impostor's server certificate does not
// verify against the trusted authority.
test_tls_trust::test_tls_trust() : trusted(make_test_tls_identity()), impostor(make_test_tls_identity())
{
  // ca_file is set only when the authority's certificate was written.
  if (write_file(dir.file("ca.pem"), trusted.ca_certificate_pem))
    ca_file = dir.file("ca.pem");
}
