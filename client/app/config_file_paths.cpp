/*
 * Builds every configuration path by joining a directory and a file name with '/', and checks
 * whether a character name from the server may become a file name before it is joined. Only
 * strings are built here; nothing on disk is touched.
 */
#include "config_file_paths.h"

bool is_safe_character_file_name(const char* name)
{
  if (!name || !name[0])
    return false;
  int length = 0;
  // length counts the characters already accepted, so the test fails at the 65th character: a
  // 64-letter name passes, while a 65-letter name returns false at its last letter.
  for (const char* p = name; *p; ++p, ++length) {
    const char c = *p;
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '_';
    if (!allowed || length >= CHARACTER_FILE_NAME_MAX)
      return false;
  }
  return true;
}

std::string config_path(const char* directory, const char* file_name)
{
  // A null directory still gives a path, such as "(null)/yorvane.cfg", rather than failing.
  return std::string(directory ? directory : "(null)") + "/" + file_name;
}

std::string system_config_path(const char* directory) { return config_path(directory, "yorvane.cfg"); }

std::string older_sound_version_path(const char* directory) { return config_path(directory, "sound_version.cfg"); }

std::string character_config_directory(const char* directory) { return config_path(directory, "char_configs"); }

// A null name gives ".cfg".
std::string character_config_file_name(const char* name) { return std::string(name ? name : "") + ".cfg"; }

std::string character_config_path(const char* directory, const char* name)
{
  return character_config_directory(directory) + "/" + character_config_file_name(name);
}

std::string old_character_config_path(const char* directory, const char* name)
{
  return config_path(directory, character_config_file_name(name).c_str());
}

std::string config_directory_of(const std::string& file_path)
{
  const size_t slash = file_path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  // "/x.cfg" gives "/" rather than an empty string, and "a/b/c.cfg" gives "a/b".
  return slash == 0 ? std::string("/") : file_path.substr(0, slash);
}

std::string config_file_name_of(const std::string& file_path)
{
  const size_t slash = file_path.rfind('/');
  // "char_configs/bob.cfg" gives "bob.cfg", and a path ending in '/' gives an empty name.
  return slash == std::string::npos ? file_path : file_path.substr(slash + 1);
}
