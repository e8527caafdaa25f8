#include "client_own_files.h"

#include "config_file_paths.h"
#include "config_files_directory.h"
#include "vorn_soundpack.h"

#include <stdlib.h>

#include <cstring>
#include <memory>

namespace {

// The folder as the system resolves it (no "..", no link on the way);
// empty when it cannot be resolved (then nothing can be made in it either).
std::string resolved_folder(const std::string& folder)
{
  std::unique_ptr<char, decltype(&free)> resolved(realpath(folder.c_str(), nullptr), &free);
  return resolved ? std::string(resolved.get()) : std::string();
}

// Whether rest, what follows a file's own name, is nothing, a kept copy
// (".bad", ".bad2", ...) or a save's temporary (".tmp.XXXXXX").
bool same_file_or_kept_copy(const std::string& rest)
{
  if (rest.empty() || rest.compare(0, 5, ".tmp.") == 0)
    return true;
  if (rest.compare(0, 4, ".bad") != 0)
    return false;
  for (size_t i = 4; i < rest.size(); ++i)
    if (rest[i] < '0' || rest[i] > '9')
      return false;
  return true;
}

// Whether leaf is name itself, or a copy or temporary of it.
bool names_file(const std::string& leaf, const std::string& name)
{
  return leaf.compare(0, name.size(), name) == 0 && same_file_or_kept_copy(leaf.substr(name.size()));
}

// A settings file's name in the configuration directory: "yorvane.cfg" and
// the older "<Name>.cfg" of a character, with their copies.
bool names_settings_file(const std::string& leaf)
{
  for (size_t at = leaf.find(".cfg"); at != std::string::npos; at = leaf.find(".cfg", at + 1))
    if (at > 0 && same_file_or_kept_copy(leaf.substr(at + 4)))
      return true;
  return false;
}

}  // namespace

std::string client_own_file_kind(const char* path)
{
  const char* directory = config_files_directory();
  if (!path || !directory)
    return std::string();
  const std::string whole(path);
  const size_t slash = whole.rfind('/');
  const std::string leaf = slash == std::string::npos ? whole : whole.substr(slash + 1);
  const std::string folder = resolved_folder(config_directory_of(whole));
  if (leaf.empty() || folder.empty())
    return std::string();
  const std::string settings = "one of the client's own settings files";
  const std::string lists = "one of the sound pack's lists";
  const std::string pack = config_path(directory, vorn_soundpack::pack_folder);
  if (folder == resolved_folder(directory))
    return names_settings_file(leaf) ? settings : std::string();
  // The characters' folder holds nothing but the client's own files.
  if (folder == resolved_folder(character_config_directory(directory)))
    return settings;
  for (const char* list : {vorn_soundpack::installed_list, vorn_soundpack::exclude_list,
                           vorn_soundpack::fetched_list}) {
    const std::string list_path = pack + "/" + list;
    if (folder == resolved_folder(config_directory_of(list_path)) &&
        names_file(leaf, list_path.substr(list_path.rfind('/') + 1)))
      return lists;
  }
  return std::string();
}
