#include "settings_save_notices.h"

#include "config_window_link.h"
#include "dconfig.h"
#include "vorn_log_quote.h"

#include <set>

namespace {

struct save_notices {
  std::set<std::string> told;  // every path told during the run
  std::string waiting;         // notices made before a window could show them
};

save_notices& notices()
{
  static save_notices* held = new save_notices;
  return *held;
}

}  // namespace

void tell_settings_file_not_saved(const std::string& path)
{
  if (!notices().told.insert(path).second)
    return;
  // The path comes from HOME or the start-up directory: quoted.
  const std::string notice = "Your settings could not be saved to '" + std::string(vorn_log_quote(path.c_str()).text()) +
                             "'; the debug log says why.\n";
  if (config_window_link* window = DConfig::window_link())
    window->show_notice(notice);
  else
    notices().waiting += notice;
}

std::string take_settings_save_notices()
{
  std::string taken;
  taken.swap(notices().waiting);
  return taken;
}

void forget_settings_save_notices()
{
  notices().told.clear();
  notices().waiting.clear();
}
