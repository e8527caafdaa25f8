/*
 * Makes or loads a throwaway CA, server certificate and private key in the directory given, or,
 * when that is empty, in a fresh directory under the system temporary directory that the object
 * then owns. On any failure ok_ stays false. The destructor deletes the three files and the
 * directory only when the object made that directory.
 */
#include "server_certificates.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

server_certificates::server_certificates(const std::string& directory, const char* program) : directory_(directory)
{
  if (directory_.empty()) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::temp_directory_path(error);
    if (error) {
      std::fprintf(stderr, "%s: no temporary directory: %s\n", program, error.message().c_str());
      return;
    }
    std::string pattern = parent.string() + "/tavlin-" + program + "-XXXXXX";
    // mkdtemp replaces the six X's in the buffer itself, so pattern then holds the name of the
    // directory it made.
    if (!mkdtemp(&pattern[0])) {
      std::perror("mkdtemp");
      return;
    }
    directory_ = pattern;
    own_directory_ = true;
  }
  ok_ = vorn_make_or_load_throwaway_certificates(directory_.c_str(), &files_) == 1;
  if (!ok_)
    std::fprintf(stderr, "%s: cannot make or load certificates in %s\n", program, directory_.c_str());
}

server_certificates::~server_certificates()
{
  if (!own_directory_)
    return;
  // The private key first: whatever stops the rest, it is not left behind.
  unlink(files_.key_file.c_str());
  unlink(files_.ca_file.c_str());
  unlink(files_.certificate_file.c_str());
  rmdir(directory_.c_str());
}
