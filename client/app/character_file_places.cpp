#include "character_file_places.h"

#include "client_own_files.h"
#include "config_file_paths.h"
#include "config_files_directory.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"

#include <set>
#include <string>

namespace {

// Names told refused. Only names whose place is one of the client's own
// files get here, as few as those files.
std::set<std::string>& told_names()
{
  static std::set<std::string> names;
  return names;
}

}  // namespace

bool character_may_have_own_file(const char* name)
{
  if (!is_safe_character_file_name(name))
    return false;
  const char* directory = config_files_directory();
  if (!directory)
    return true;  // no file is read or written without a directory
  for (const std::string& place :
       {old_character_config_path(directory, name), character_config_path(directory, name)}) {
    const std::string kind = client_own_file_kind_besides_characters(place.c_str());
    if (kind.empty())
      continue;
    if (told_names().insert(name).second && vorn_debug_level > 0)
      vorn_client_debug_printf("The settings of the character '%s' are kept for this session only: its file '%s' "
                               "would be %s.\n",
                               vorn_log_quote(name).text(), vorn_log_quote(place.c_str()).text(), kind.c_str());
    return false;
  }
  return true;
}

void forget_character_file_refusals() { told_names().clear(); }
