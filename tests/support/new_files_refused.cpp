#include "new_files_refused.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>

namespace {

std::string refused_folder;
int refusal_error = 0;

// Whether template_name names a file directly in the refused folder.
bool refused(const char* template_name)
{
  if (refused_folder.empty())
    return false;
  const char* slash = std::strrchr(template_name, '/');
  return slash && std::string(template_name, static_cast<size_t>(slash - template_name)) == refused_folder;
}

int refusing_mkstemp(char* template_name)
{
  if (refused(template_name)) {
    errno = refusal_error;
    return -1;
  }
  return mkostemp(template_name, 0);
}

}  // namespace

new_files_refused::new_files_refused(const std::string& folder, int error)
{
  refused_folder = folder;
  refusal_error = error;
}

new_files_refused::~new_files_refused()
{
  refused_folder.clear();
  refusal_error = 0;
}

// Both names the C library gives the call: code built for large files
// reaches it as mkstemp64. Named by their symbols, so that the headers'
// renaming for large files does not make them one.
extern "C" int stand_in_mkstemp(char* template_name) __asm__("mkstemp");
extern "C" int stand_in_mkstemp64(char* template_name) __asm__("mkstemp64");

extern "C" int stand_in_mkstemp(char* template_name) { return refusing_mkstemp(template_name); }

extern "C" int stand_in_mkstemp64(char* template_name) { return refusing_mkstemp(template_name); }
