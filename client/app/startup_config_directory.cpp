#include "startup_config_directory.h"

#include "vorn_config_directory.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"

const char* enter_config_directory_and_name_log()
{
  if (!vorn_client_set_up_config_directory("Yorvane"))
    return "Boot failed, unable to get at system config directory.\n";
  if (!vorn_client_cd_to_config_directory())
    return "Boot failed, unable to access config working directory.\n";
  // Relative: it resolves inside the configuration directory entered above.
  vorn_client_set_debug_logfile_name("tavlin_log.txt");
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
