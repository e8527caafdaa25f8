#include "settings_save_leftovers.h"

#include "config_file_paths.h"
#include "vorn_atomic_save_leftovers.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"

#include <string>

namespace {

// Whether file is the name of a character's file in "char_configs".
bool names_character_file(const std::string& file)
{
  const std::string name = file.substr(0, file.rfind('.'));
  return is_safe_character_file_name(name.c_str()) && character_config_file_name(name.c_str()) == file;
}

void log_removed(const std::vector<std::string>& removed)
{
  if (vorn_debug_level > 0)
    for (const std::string& path : removed)
      vorn_client_debug_printf("Removed '%s', left by a save that an earlier run of the client did not finish.\n",
                               vorn_log_quote(path.c_str()).text());
}

}  // namespace

void remove_settings_save_leftovers(const char* directory)
{
  if (!directory)
    return;
  const std::string system = system_config_path(directory);
  const std::string system_name = config_file_name_of(system);
  // The configuration directory may be a link (the settings kept elsewhere
  // and linked in): the saves of "yorvane.cfg" reach through it, and so
  // their temporaries are there. "char_configs" is never written through a
  // link, so none of a link there is the client's.
  log_removed(vorn_remove_atomic_save_leftovers(config_directory_of(system),
                                                [&](const std::string& file) { return file == system_name; },
                                                VORN_FOLDER_LINK_FOLLOWED));
  log_removed(vorn_remove_atomic_save_leftovers(character_config_directory(directory), names_character_file));
}
