#include "client_debug_log_name.h"

#include "client_own_files.h"
#include "vorn_debug_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Takes the name from the file it names, when the file keeps another name
// (so its bytes stay where the client reads them); empty when it did,
// otherwise why not.
std::string take_name_from_other_file(const char* path)
{
  struct stat named;
  if (lstat(path, &named) != 0)
    return errno == ENOENT ? std::string() : std::string(std::strerror(errno));
  if (!S_ISREG(named.st_mode) || named.st_nlink < 2)
    return "the file has no other name";
  if (unlink(path) != 0 && errno != ENOENT)
    return std::string("its name could not be taken from it (") + std::strerror(errno) + ")";
  return std::string();
}

}  // namespace

client_debug_log_naming name_client_debug_log(const char* path)
{
  client_debug_log_naming naming;
  naming.own_kind = client_own_file_kind(path);
  if (!naming.own_kind.empty())
    naming.refused = take_name_from_other_file(path);
  if (naming.refused.empty())
    vorn_client_set_debug_logfile_name(path);
  else
    vorn_client_refuse_debug_logfile_name(path);
  return naming;
}
