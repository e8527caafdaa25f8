#include "startup_config_directory.h"

#include "vorn_config_directory.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_what_is_at.h"

#include <cstdio>
#include <cstring>

namespace {

std::string debug_log_failure;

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

// The notice of a debug log that cannot be opened, or empty when it is open.
std::string debug_log_failure_text()
{
  if (!vorn_client_debug_logfile_failed())
    return std::string();
  const char* name = vorn_client_get_debug_logfile_name();
  const char* directory = vorn_client_get_config_directory();
  std::string path = name ? name : "";
  if (!path.empty() && path[0] != '/' && directory)
    path = std::string(directory) + "/" + path;
  return "The debug log '" + path + "' cannot be opened: " + what_kept_the_log(path) +
         ". The client goes on without a debug log.\n";
}

}  // namespace

const char* enter_config_directory_and_name_log()
{
  if (!vorn_client_set_up_config_directory("Yorvane"))
    return "Boot failed, unable to get at system config directory.\n";
  if (!vorn_client_cd_to_config_directory())
    return "Boot failed, unable to access config working directory.\n";
  // Relative: it resolves inside the configuration directory entered above.
  vorn_client_set_debug_logfile_name("tavlin_log.txt");
  // Opened now rather than at the first message, so that a log that cannot
  // be had is told at once: there is no log to tell it in.
  debug_log_failure = debug_log_failure_text();
  if (!debug_log_failure.empty()) {
    std::fputs(debug_log_failure.c_str(), stderr);
    std::fflush(stderr);
  }
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("--------------------------- BOOT START --------------------------\n");
  const std::string notice = config_directory_notice();
  if (!notice.empty())
    vorn_client_debug_printf("%s", notice.c_str());
  return nullptr;
}

std::string config_directory_notice()
{
  const char* refused = vorn_client_refused_config_directory();
  const char* chosen = vorn_client_get_config_directory();
  if (!refused || !chosen)
    return std::string();
  return std::string("The configuration directory '") + refused +
         "' was not used: it is not a private directory of this user (a link to another user's directory, "
         "or others may write to it). The settings are kept in '" + chosen + "'.\n";
}

std::string debug_log_notice() { return debug_log_failure; }
