/*
 * Keeps a run-long map from each path to the reason it was not read whole.
 * keep_unreadable_config_file is the check before a save: for a noted file that still exists, it
 * moves the file aside, logs the kept name and drops the note, so later saves go straight through.
 * If the file cannot be kept, the note stays, so the next save tries again.
 * set_aside_unreadable_config_file does the note, the keep and the removal for a file that no save
 * replaces.
 */
#include "unreadable_config_files.h"

#include "vorn_debug_log.h"
#include "vorn_keep_aside.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_what_is_at.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Each noted path, with why it was not read whole.
std::map<std::string, std::string>& noted_files()
{
  // Allocated on first use and never freed, so no order of destruction at exit can leave a caller
  // with a destroyed map.
  static std::map<std::string, std::string>* files = new std::map<std::string, std::string>;
  return *files;
}

}  // namespace

// The paths name the configuration directory, which comes from HOME or the
// start-up directory: the log lines quote them.
void note_unreadable_config_file(const std::string& path, const std::string& why)
{
  // emplace leaves an existing entry alone, which is why a path noted twice keeps its first
  // reason.
  noted_files().emplace(path, why);
}

bool keep_unreadable_config_file(const std::string& path, std::string* why_not_kept)
{
  auto it = noted_files().find(path);
  if (it == noted_files().end())
    return true;
  // Nothing at the path means nothing to keep, so the note is dropped and the save may go on.
  if (vorn_look_at_path(path.c_str()).kind == VORN_PATH_NOTHING) {  // gone meanwhile: nothing left to keep
    noted_files().erase(it);
    return true;
  }
  std::string kept, why_not;
  if (!vorn_keep_file_aside(path, kept, why_not)) {
    vorn_client_debug_printf("Unable to keep the unreadable configuration file '%s' (%s); not replacing it.\n",
                             vorn_log_quote(path.c_str()).text(), why_not.c_str());
    // For example: "it holds text outside its elements, and it could not be kept as .bad first
    // (...)". The note stays, so the next save retries the keep.
    if (why_not_kept)
      *why_not_kept = "it " + it->second + ", and it could not be kept as .bad first (" + why_not + ")";
    return false;
  }
  vorn_client_debug_printf("The configuration file '%s' %s; kept it as '%s' before saving.\n",
                           vorn_log_quote(path.c_str()).text(), it->second.c_str(),
                           vorn_log_quote(kept.c_str()).text());
  noted_files().erase(it);
  return true;
}

bool set_aside_unreadable_config_file(const std::string& path, const std::string& why)
{
  note_unreadable_config_file(path, why);
  if (!keep_unreadable_config_file(path))
    return false;
  // ENOENT counts as success: the file is already gone from its place, which is the aim.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    const int error = errno;
    vorn_client_debug_printf("Unable to remove the unreadable configuration file '%s' after keeping it (%s).\n",
                             vorn_log_quote(path.c_str()).text(), std::strerror(error));
    return false;
  }
  return true;
}

void forget_unreadable_config_file(const std::string& path) { noted_files().erase(path); }

void forget_unreadable_config_files() { noted_files().clear(); }
