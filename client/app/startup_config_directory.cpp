#include "startup_config_directory.h"

#include "client_debug_log_name.h"
#include "vorn_config_directory.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_what_is_at.h"

#include <cstdio>
#include <cstring>

namespace {

std::string debug_log_told;

// What is at the log's name that kept it from being opened.
std::string what_kept_the_log(const std::string& path)
{
  const vorn_what_is_at there = vorn_look_at_path(path.c_str());
  switch (there.kind) {
  case VORN_PATH_LINK:
    return "a link is at its name, and the log is never written through one";
  case VORN_PATH_NOTHING:
  case VORN_PATH_UNKNOWN:
  case VORN_PATH_REGULAR_FILE:
    return std::strerror(vorn_client_debug_logfile_open_error());
  default:
    return std::string(there.words) + " is at its name";
  }
}

// The log's name as the user finds it: inside the configuration directory.
std::string debug_log_path()
{
  const char* name = vorn_client_get_debug_logfile_name();
  const char* directory = vorn_client_get_config_directory();
  std::string path = name ? name : "";
  if (!path.empty() && path[0] != '/' && directory)
    path = std::string(directory) + "/" + path;
  return path;
}

// The notice of a debug log that cannot be opened, or of one that starts
// anew at a name that was one of the client's own files; empty when the log
// is open at its name as it was.
std::string debug_log_notice_text(const client_debug_log_naming& naming)
{
  const bool failed = vorn_client_debug_logfile_failed();
  const std::string path = debug_log_path();
  const std::string shown = vorn_log_quote(path.c_str()).text();
  if (!naming.refused.empty())
    return "The debug log '" + shown + "' cannot be opened: it is " + naming.own_kind + ", and " + naming.refused +
           ". The client goes on without a debug log.\n";
  if (failed)
    return "The debug log '" + shown + "' cannot be opened: " + what_kept_the_log(path) +
           ". The client goes on without a debug log.\n";
  if (!naming.own_kind.empty())
    return "The debug log '" + shown + "' was " + naming.own_kind +
           " under another name; that file is left as it was, and the log starts as a new file of its own.\n";
  return std::string();
}

}  // namespace

const char* enter_config_directory_and_name_log()
{
  if (!vorn_client_set_up_config_directory("Yorvane"))
    return "Boot failed, unable to get at system config directory.\n";
  if (!vorn_client_cd_to_config_directory())
    return "Boot failed, unable to access config working directory.\n";
  // Relative: it resolves inside the configuration directory entered above.
  const client_debug_log_naming naming = name_client_debug_log("tavlin_log.txt");
  // Opened now rather than at the first message, so that a log that cannot
  // be had is told at once: there is no log to tell it in.
  debug_log_told = debug_log_notice_text(naming);
  if (!debug_log_told.empty()) {
    std::fputs(debug_log_told.c_str(), stderr);
    std::fflush(stderr);
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("%s", debug_log_told.c_str());
  }
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("--------------------------- BOOT START --------------------------\n");
  // Settings kept somewhere the user does not look would seem lost: the
  // terminal the client was started from hears of it too.
  const std::string notice = config_directory_notice();
  if (!notice.empty()) {
    std::fputs(notice.c_str(), stderr);
    std::fflush(stderr);
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("%s", notice.c_str());
  }
  return nullptr;
}

std::string config_directory_notice()
{
  const char* chosen = vorn_client_get_config_directory();
  const int count = vorn_client_passed_over_config_directory_count();
  if (!chosen || count == 0)
    return std::string();
  // The paths come from HOME and the start-up directory: quoted.
  std::string notice;
  for (int i = 0; i < count; ++i) {
    int error = 0;
    const char* path = vorn_client_passed_over_config_directory(i, &error);
    notice += std::string("The configuration directory '") + vorn_log_quote(path).text() + "' was not used: " +
              (error == 0 ? std::string("it is not a private directory of this user (a link to another user's "
                                        "directory, or others may write to it)")
                          : std::string("it could not be made or written to (") + std::strerror(error) + ")") +
              ". ";
  }
  return notice + "The settings are kept in '" + vorn_log_quote(chosen).text() + "'.\n";
}

std::string debug_log_notice() { return debug_log_told; }
