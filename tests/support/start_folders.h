#pragma once
// A home directory and a start-up directory for one start of the client (or
// of its first start-up steps), in a fresh temporary directory. Given a
// mode, the home also holds a ".Yorvane" of that mode: 0700 is the client's
// own, 0777 one it refuses.

#include "temp_dir.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

struct start_folders {
  temp_dir dir;
  const std::string home = dir.file("home");
  const std::string work = dir.file("work");

  start_folders() { made_ = mkdir(home.c_str(), 0755) == 0 && mkdir(work.c_str(), 0755) == 0; }
  explicit start_folders(mode_t hidden_mode) : start_folders()
  {
    made_ = made_ && mkdir(hidden().c_str(), 0700) == 0 && chmod(hidden().c_str(), hidden_mode) == 0;
  }
  // Whether every folder was made as asked.
  bool ok() const { return made_; }
  // The client's configuration directory in the home.
  std::string hidden() const { return home + "/.Yorvane"; }
  // Where the client keeps its settings when it refuses the home's.
  std::string fallback() const { return work + "/.Yorvane"; }

private:
  bool made_ = false;
};

// The client's words, on standard error, in its log and in its main display,
// for a configuration directory it did not use (the path as shown, quoted)
// and the one that holds the settings instead.
inline std::string unused_directory_notice(const std::string& shown, const std::string& why,
                                           const std::string& used)
{
  return "The configuration directory '" + shown + "' was not used: " + why + ". The settings are kept in '" + used +
         "'.\n";
}

// The same for a refused home directory.
inline std::string refused_home_notice(const start_folders& f)
{
  return unused_directory_notice(f.hidden(),
                                 "it is not a private directory of this user (a link to another user's directory, "
                                 "or others may write to it)",
                                 f.fallback());
}

// Why a directory that could not be made or written to was not used, with
// the system's words for error.
inline std::string unwriteable_directory_reason(int error)
{
  return std::string("it could not be made or written to (") + std::strerror(error) + ")";
}

// The notice for a home directory that could not be made or written to.
inline std::string unwriteable_home_notice(const start_folders& f, int error)
{
  return unused_directory_notice(f.hidden(), unwriteable_directory_reason(error), f.fallback());
}
