/*
 * Measures an already opened configuration file with fstat before any byte is read, and treats a
 * size that cannot be learned the same as one over the limit.
 */
#include "config_file_size_bound.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"

#include <sys/stat.h>

bool config_file_is_too_large(FILE* file, const std::string& path)
{
  struct stat st;
  // fstat works on the open descriptor, so the size is that of the file being read, whatever the
  // path names later.
  if (fstat(fileno(file), &st) != 0) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Unable to load config file '%s': its size cannot be read.\n",
                               vorn_log_quote(path.c_str()).text());
    return true;
  }
  // A file of exactly CONFIG_FILE_SIZE_LIMIT bytes is still accepted.
  if (st.st_size <= CONFIG_FILE_SIZE_LIMIT)
    return false;
  if (vorn_debug_level > 0)
    vorn_client_debug_printf("Unable to load config file '%s': %lld bytes, more than the %d a config file may hold.\n",
                             vorn_log_quote(path.c_str()).text(), static_cast<long long>(st.st_size), +CONFIG_FILE_SIZE_LIMIT);
  return true;
}
