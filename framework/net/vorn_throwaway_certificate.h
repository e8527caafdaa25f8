#pragma once
// A throwaway certificate authority and a server certificate signed by it,
// for test servers and local test set-ups: EC P-256 keys, valid from an hour
// ago for 30 days, the server certificate naming localhost and 127.0.0.1.
// Files in a directory: ca.pem (the authority, to be trusted by clients),
// server.pem (certificate) and server.key (private key, mode 0600).
// Existing files are loaded as they are.
//
// Thread: any; no shared state.

#include <string>

struct vorn_throwaway_certificate_files {
  std::string ca_file;
  std::string certificate_file;
  std::string key_file;
};

// Makes the three files in `directory` unless all three exist already.
// 1 on success (paths filled in), 0 on failure (logged).
int vorn_make_or_load_throwaway_certificates(const char* directory, vorn_throwaway_certificate_files* files);
