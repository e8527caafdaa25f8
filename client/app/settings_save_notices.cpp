#include "settings_save_notices.h"

#include "config_window_link.h"
#include "dconfig.h"
#include "vorn_debug_log.h"
#include "vorn_log_quote.h"

#include <cstdio>
#include <map>
#include <set>

namespace {

struct save_notices {
  std::set<std::string> told;          // every path told not saved while the window showed the notices
  std::set<std::string> told_at_exit;  // the same once the window is going
  std::string waiting;                 // notices made before a window could show them
  std::map<std::string, std::string> kept;  // each path kept before the save under way, with its kept name
  bool at_exit = false;
};

save_notices& notices()
{
  static save_notices* held = new save_notices;
  return *held;
}

// The paths come from HOME or the start-up directory: quoted.
std::string quoted(const std::string& path) { return vorn_log_quote(path.c_str()).text(); }

// On standard error and in the log, where the player still finds it once
// the window is gone; the log line whatever the debug level, since the
// settings are lost.
void tell_at_exit(const std::string& notice)
{
  std::fputs(notice.c_str(), stderr);
  std::fflush(stderr);
  vorn_client_debug_printf("%s", notice.c_str());
}

void deliver(const std::string& notice)
{
  if (notices().at_exit)
    tell_at_exit(notice);
  else if (config_window_link* window = DConfig::window_link())
    window->show_notice(notice);
  else
    notices().waiting += notice;
}

// The notice of the version of path kept before the save under way, with
// what follows it; nothing when none was kept.
void tell_kept_before_saving(const std::string& path, const std::string& ending)
{
  const auto kept = notices().kept.find(path);
  if (kept == notices().kept.end())
    return;
  const std::string notice = "Your settings file '" + quoted(path) +
                             "' was changed outside the client; that version is kept as '" + quoted(kept->second) +
                             "'" + ending + ".\n";
  notices().kept.erase(kept);
  deliver(notice);
}

}  // namespace

void tell_settings_file_not_saved(const std::string& path, const std::string& why)
{
  tell_kept_before_saving(path, "");
  // While the client runs the periodic save would repeat the notice every
  // few minutes; at exit the last failure is the one that counts, whatever
  // the window showed before.
  std::set<std::string>& told = notices().at_exit ? notices().told_at_exit : notices().told;
  if (!told.insert(path).second)
    return;
  deliver("Your settings could not be saved to '" + quoted(path) + "': " + why + ".\n");
}

void tell_settings_file_kept_before_saving(const std::string& path, const std::string& kept)
{
  notices().kept[path] = kept;
}

void tell_settings_file_saved(const std::string& path)
{
  tell_kept_before_saving(path, ", and the settings are saved as the client has them");
}

void tell_settings_save_notices_at_exit()
{
  notices().at_exit = true;
  const std::string waiting = take_settings_save_notices();
  if (!waiting.empty())
    tell_at_exit(waiting);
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
  notices().told_at_exit.clear();
  notices().waiting.clear();
  notices().kept.clear();
  notices().at_exit = false;
}
