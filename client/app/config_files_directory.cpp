/*
 * Holds an optional replacement name for the framework's configuration directory; an empty name
 * means the framework's own directory is used.
 */
#include "config_files_directory.h"

#include "vorn_config_directory.h"

#include <string>

namespace {

std::string& named_directory()
{
  static std::string* path = new std::string;
  return *path;
}

}  // namespace

const char* config_files_directory()
{
  // The pointer returned for a named directory points into the stored string and changes when
  // another name is set.
  return named_directory().empty() ? vorn_client_get_config_directory() : named_directory().c_str();
}

void use_config_files_directory(const char* path) { named_directory() = path ? path : ""; }
