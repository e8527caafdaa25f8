/*
 * Creates a throwaway certificate authority and a server certificate signed by it, unless their
 * files already exist, and writes both as PEM files along with the server's private key.
 * make_certificate builds either kind of certificate. With no issuer it signs itself, as the
 * authority does; otherwise the issuer signs it. add_extension attaches each X509v3 extension
 * using the signer as context. The public function generates both keys, builds the authority first
 * and then the server certificate, writes the three files, and frees everything whatever the
 * outcome.
 */
#include "vorn_throwaway_certificate.h"

#include "vorn_log.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

void certificate_error(const char* text) { log_string(text, VORN_LOG_ERROR, VORN_FAC_SSL); }

bool file_exists(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

bool add_extension(X509* certificate, X509* issuer, int nid, const char* value)
{
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The context names the issuer and the subject, so extension values that refer to either can be
  // resolved.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension)
    return false;
  bool ok = X509_add_ext(certificate, extension, -1) == 1;
  // X509_add_ext keeps its own copy, so the local extension is freed on both paths.
  X509_EXTENSION_free(extension);
  return ok;
}

X509* make_certificate(EVP_PKEY* key, const char* common_name, long serial, X509* issuer, EVP_PKEY* issuer_key,
                       bool authority)
{
  X509* certificate = X509_new();
  if (!certificate)
    return nullptr;
  // Version value 2 means X.509 v3, which is needed for the extensions added below.
  bool ok = X509_set_version(certificate, 2) == 1;
  ok = ok && ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial) == 1;
  // Starting an hour back tolerates a client clock that runs slightly behind. The end is 30 days,
  // or 2592000 seconds, from now.
  ok = ok && X509_gmtime_adj(X509_getm_notBefore(certificate), -3600) != nullptr;
  ok = ok && X509_gmtime_adj(X509_getm_notAfter(certificate), 30L * 24 * 3600) != nullptr;
  ok = ok && X509_set_pubkey(certificate, key) == 1;
  X509_NAME* name = X509_get_subject_name(certificate);
  ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                        reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0) == 1;
  // With no issuer, the certificate's issuer name is its own subject, and issuer_key must be its
  // own key.
  X509* signer = issuer ? issuer : certificate;
  ok = ok && X509_set_issuer_name(certificate, X509_get_subject_name(signer)) == 1;
  if (authority) {
    ok = ok && add_extension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
    ok = ok && add_extension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    ok = ok && add_extension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
    ok = ok && add_extension(certificate, signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    ok = ok && add_extension(certificate, signer, NID_ext_key_usage, "serverAuth");
  }
  // Each step runs only if all earlier ones succeeded, so a single free below covers any failure.
  ok = ok && X509_sign(certificate, issuer_key, EVP_sha256()) > 0;
  if (!ok) {
    X509_free(certificate);
    return nullptr;
  }
  return certificate;
}

bool write_certificate(const std::string& path, X509* certificate)
{
  FILE* f = fopen(path.c_str(), "w");
  if (!f)
    return false;
  bool ok = PEM_write_X509(f, certificate) == 1;
  // The fclose result is checked too, because a failed flush loses the PEM data.
  return fclose(f) == 0 && ok;
}

bool write_key(const std::string& path, EVP_PKEY* key)
{
  FILE* f = fopen(path.c_str(), "w");
  if (!f)
    return false;
  // The mode is narrowed before the key is written, so the key never sits in a file that others
  // can read.
  fchmod(fileno(f), 0600);
  bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  return fclose(f) == 0 && ok;
}

}  // namespace

int vorn_make_or_load_throwaway_certificates(const char* directory, vorn_throwaway_certificate_files* files)
{
  // A null or empty directory means the working directory; for example, "certs" gives
  // "certs/ca.pem".
  std::string base = directory && *directory ? directory : ".";
  files->ca_file = base + "/ca.pem";
  files->certificate_file = base + "/server.pem";
  files->key_file = base + "/server.key";
  // Only readability is checked, not the contents. If any one file is missing, all three are made
  // anew and existing ones are overwritten.
  if (file_exists(files->ca_file) && file_exists(files->certificate_file) && file_exists(files->key_file))
    return 1;

  EVP_PKEY* ca_key = EVP_EC_gen("P-256");
  EVP_PKEY* server_key = EVP_EC_gen("P-256");
  // A failed step turns every later value null, and the authority and the server get serials 1 and
  // 2.
  X509* ca = ca_key ? make_certificate(ca_key, "Tavlin throwaway CA", 1, nullptr, ca_key, true) : nullptr;
  X509* server = ca && server_key ? make_certificate(server_key, "localhost", 2, ca, ca_key, false) : nullptr;
  bool ok = server && write_certificate(files->ca_file, ca) && write_certificate(files->certificate_file, server) &&
            write_key(files->key_file, server_key);
  // X509_free and EVP_PKEY_free accept null, so this one cleanup serves every outcome.
  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(server_key);
  EVP_PKEY_free(ca_key);
  if (!ok) {
    certificate_error("Error in vorn_make_or_load_throwaway_certificates(), unable to make the certificate files.");
    return 0;
  }
  return 1;
}
