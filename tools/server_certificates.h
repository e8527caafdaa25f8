#pragma once
// The certificates of a test server on loopback: a throwaway CA and server
// certificate (vorn_throwaway_certificate.h) in the directory given, or,
// without one, in a fresh directory under the temporary directory (TMPDIR,
// else /tmp) that goes with the object: a server that can be stopped by a
// signal must leave its main loop, not die in it, for that.
// Main thread of the server program.

#include "vorn_throwaway_certificate.h"

#include <string>

class server_certificates {
public:
  // `program` names the server in its error lines and its directory.
  server_certificates(const std::string& directory, const char* program);
  ~server_certificates();
  server_certificates(const server_certificates&) = delete;
  server_certificates& operator=(const server_certificates&) = delete;

  // False (having said why on standard error) when none could be had.
  bool ok() const { return ok_; }
  const vorn_throwaway_certificate_files& files() const { return files_; }

private:
  std::string directory_;
  bool own_directory_ = false;
  bool ok_ = false;
  vorn_throwaway_certificate_files files_;
};
