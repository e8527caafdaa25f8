#pragma once
// Where the configuration files live, and which character names may become
// file names. A character name comes from the game server; only names made
// of letters, digits, '-' and '_' (at most CHARACTER_FILE_NAME_MAX
// characters) get a file, so no name can reach outside "char_configs".
// Any thread; no state.

#include <string>

enum { CHARACTER_FILE_NAME_MAX = 64 };

bool is_safe_character_file_name(const char* name);

// "(null)" stands in for a missing directory, as in every path the client builds.
std::string config_path(const char* directory, const char* file_name);
std::string system_config_path(const char* directory);
// The sound pack's list of an older version of the client, which start-up
// removes.
std::string older_sound_version_path(const char* directory);
std::string character_config_directory(const char* directory);
// "<name>.cfg", the name of a character's file at either place.
std::string character_config_file_name(const char* name);
std::string character_config_path(const char* directory, const char* name);
std::string old_character_config_path(const char* directory, const char* name);
// The directory a configuration file's path names it in ("." for a bare
// file name): where the files beside it are looked for.
std::string config_directory_of(const std::string& file_path);
// The file's own name in that directory (the whole path for a bare name).
std::string config_file_name_of(const std::string& file_path);
