#include "client_own_files.h"

#include "config_file_paths.h"
#include "config_files_directory.h"
#include "vorn_soundpack.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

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

// Which files of one of the client's folders are its own.
struct own_files_rule {
  std::string folder;  // as the system resolves it
  enum { SETTINGS_NAMES, EVERY_FILE, LIST_NAME } which;
  std::string list;  // LIST_NAME: the list's file name
  const char* kind;  // in words for the player

  bool takes(const std::string& leaf) const
  {
    return which == EVERY_FILE || (which == SETTINGS_NAMES ? names_settings_file(leaf) : names_file(leaf, list));
  }
};

// The rule of the one file at path, with its copies and temporaries.
own_files_rule rule_of_file(const std::string& path, const char* kind)
{
  return {resolved_folder(config_directory_of(path)), own_files_rule::LIST_NAME, config_file_name_of(path), kind};
}

// The rules of the sound pack's lists under directory.
void add_sound_pack_list_rules(const char* directory, std::vector<own_files_rule>* rules)
{
  const std::string pack = config_path(directory, vorn_soundpack::pack_folder);
  for (const char* list : {vorn_soundpack::installed_list, vorn_soundpack::exclude_list,
                           vorn_soundpack::fetched_list})
    rules->push_back(rule_of_file(pack + "/" + list, "one of the sound pack's lists"));
}

// A folder that cannot be resolved has no rule (nothing can be made in it
// either).
std::vector<own_files_rule> without_unresolved(std::vector<own_files_rule> rules)
{
  rules.erase(std::remove_if(rules.begin(), rules.end(), [](const own_files_rule& r) { return r.folder.empty(); }),
              rules.end());
  return rules;
}

// The rules of the client's folders under directory: in the configuration
// directory its settings files, in the characters' folder every file, and
// the sound pack's lists in theirs.
std::vector<own_files_rule> own_files_rules(const char* directory)
{
  const char* settings = "one of the client's own settings files";
  std::vector<own_files_rule> rules = {
      {resolved_folder(directory), own_files_rule::SETTINGS_NAMES, "", settings},
      {resolved_folder(character_config_directory(directory)), own_files_rule::EVERY_FILE, "", settings},
  };
  add_sound_pack_list_rules(directory, &rules);
  return without_unresolved(rules);
}

// The same without the characters' files: "yorvane.cfg", the file of an
// older version that start-up removes, their copies, and the sound pack's
// lists.
std::vector<own_files_rule> own_files_rules_besides_characters(const char* directory)
{
  const char* settings = "one of the client's own settings files";
  std::vector<own_files_rule> rules = {rule_of_file(system_config_path(directory), settings),
                                       rule_of_file(older_sound_version_path(directory), settings)};
  add_sound_pack_list_rules(directory, &rules);
  return without_unresolved(rules);
}

// What the file named leaf in folder (as the system resolves it) is, when
// it is one of the client's own; empty otherwise.
std::string own_kind_by_name(const std::vector<own_files_rule>& rules, const std::string& folder,
                             const std::string& leaf)
{
  for (const own_files_rule& rule : rules)
    if (!leaf.empty() && rule.folder == folder && rule.takes(leaf))
      return rule.kind;
  return std::string();
}

struct folder_closer {
  void operator()(DIR* folder) const { closedir(folder); }
};

// What the client's own file that named is another name of (a hard link to
// it) is; empty when it is none of them.
std::string own_kind_by_identity(const std::vector<own_files_rule>& rules, const struct stat& named)
{
  std::set<std::string> looked;
  for (const own_files_rule& rule : rules) {
    if (!looked.insert(rule.folder).second)
      continue;
    std::unique_ptr<DIR, folder_closer> entries(opendir(rule.folder.c_str()));
    while (entries) {
      const dirent* entry = readdir(entries.get());
      if (!entry)
        break;
      struct stat own;
      if (lstat((rule.folder + "/" + entry->d_name).c_str(), &own) != 0 || !S_ISREG(own.st_mode) ||
          own.st_dev != named.st_dev || own.st_ino != named.st_ino)
        continue;
      const std::string kind = own_kind_by_name(rules, rule.folder, entry->d_name);
      if (!kind.empty())
        return kind;
    }
  }
  return std::string();
}

// What the file at path is by rules: by its name as the system resolves its
// folder, or as another name of one of them, the name itself (a hard link)
// or, when follow_link, what a link there leads to.
std::string own_kind_of_path(const std::vector<own_files_rule>& rules, const char* path, bool follow_link)
{
  const std::string whole(path);
  const std::string leaf = config_file_name_of(whole);
  const std::string folder = resolved_folder(config_directory_of(whole));
  const std::string kind = folder.empty() ? std::string() : own_kind_by_name(rules, folder, leaf);
  if (!kind.empty())
    return kind;
  // Another name of one of them, elsewhere, is the same file: what is
  // written or removed there is written to it or removes it.
  struct stat named;
  if (lstat(path, &named) == 0 && S_ISREG(named.st_mode)) {
    const std::string same = own_kind_by_identity(rules, named);
    if (!same.empty())
      return same;
  }
  if (follow_link && stat(path, &named) == 0 && S_ISREG(named.st_mode))
    return own_kind_by_identity(rules, named);
  return std::string();
}

}  // namespace

std::string client_own_file_kind(const char* path)
{
  const char* directory = config_files_directory();
  if (!path || !directory)
    return std::string();
  return own_kind_of_path(own_files_rules(directory), path, false);
}

std::string client_own_file_kind_besides_characters(const char* path)
{
  const char* directory = config_files_directory();
  if (!path || !directory)
    return std::string();
  return own_kind_of_path(own_files_rules_besides_characters(directory), path, true);
}
