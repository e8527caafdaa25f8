#include "unreadable_config_files.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Each noted path, with why it was not read whole.
std::map<std::string, std::string>& noted_files()
{
  static std::map<std::string, std::string>* files = new std::map<std::string, std::string>;
  return *files;
}

bool path_is_free(const std::string& path)
{
  struct stat st;
  return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// "<path>.bad", then "<path>.bad2", "<path>.bad3", ...; empty when every
// name up to the last tried is taken.
std::string free_keep_name(const std::string& path)
{
  for (int n = 1; n <= 1000; ++n) {
    std::string candidate = path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    if (path_is_free(candidate))
      return candidate;
  }
  return std::string();
}

}  // namespace

void note_unreadable_config_file(const std::string& path, const std::string& why)
{
  noted_files().emplace(path, why);
}

bool keep_unreadable_config_file(const std::string& path)
{
  auto it = noted_files().find(path);
  if (it == noted_files().end())
    return true;
  if (path_is_free(path)) {  // gone meanwhile: nothing left to keep
    noted_files().erase(it);
    return true;
  }
  const std::string kept = free_keep_name(path);
  // rename() would replace a file that appeared at the kept name meanwhile;
  // link() refuses to, so an earlier kept file survives any race.
  if (kept.empty() || link(path.c_str(), kept.c_str()) != 0) {
    vorn_client_debug_printf("Unable to keep the unreadable configuration file '%s' (%s); not replacing it.\n",
                             path.c_str(), kept.empty() ? "no free name" : std::strerror(errno));
    return false;
  }
  vorn_client_debug_printf("The configuration file '%s' %s; kept it as '%s' before saving.\n", path.c_str(),
                           it->second.c_str(), kept.c_str());
  noted_files().erase(it);
  return true;
}

bool set_aside_unreadable_config_file(const std::string& path, const std::string& why)
{
  note_unreadable_config_file(path, why);
  if (!keep_unreadable_config_file(path))
    return false;
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    vorn_client_debug_printf("Unable to remove the unreadable configuration file '%s' after keeping it (%s).\n",
                             path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

void forget_unreadable_config_files() { noted_files().clear(); }
