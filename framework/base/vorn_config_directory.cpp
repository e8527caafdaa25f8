#include "vorn_config_directory.h"

#include "vorn_file_system.h"
#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_null_safe_string.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

char* config_directory = nullptr;   // owned, never freed
char* startup_directory = nullptr;  // owned, never freed
// The candidates the last set-up passed over, in order: at most all but the
// last, since set-up fails when the last one is passed over too.
enum { CANDIDATE_COUNT = 4 };
char* passed_over_paths[CANDIDATE_COUNT - 1];  // owned, never freed
int passed_over_errors[CANDIDATE_COUNT - 1];
int passed_over_count = 0;

void forget_passed_over()
{
  for (int i = 0; i < passed_over_count; ++i)
    free_and_clear(&passed_over_paths[i]);
  passed_over_count = 0;
}

void note_passed_over(const char* path, int error)
{
  if (passed_over_count >= CANDIDATE_COUNT - 1)
    return;
  passed_over_paths[passed_over_count] = strdup_or_null(path);
  passed_over_errors[passed_over_count] = error;
  ++passed_over_count;
}

// A candidate that already exists is used only when it is a real directory
// (not a symlink) of this user that nobody else may write to: "/tmp/" is
// shared, and a directory someone else made there could read or feed our
// files. A candidate that does not exist yet passes; it is created 0700.
// Anything else that is not a directory fails the writeable check anyway.
// The hidden directory in the home directory may be a symlink (users keep
// their settings elsewhere and link them in): only someone who can already
// write the home directory can put one there. What it names must still be
// this user's private directory, in case the home directory is shared.
enum candidate_state { candidate_private, candidate_foreign, candidate_not_directory };
enum symlink_rule { symlink_refused, symlink_followed };

candidate_state examine_candidate(const char* path, symlink_rule rule)
{
  struct stat st;
  if ((rule == symlink_followed ? stat(path, &st) : lstat(path, &st)) != 0)
    return errno == ENOENT ? candidate_private : candidate_not_directory;
  if (S_ISLNK(st.st_mode))
    return candidate_foreign;
  if (!S_ISDIR(st.st_mode))
    return candidate_not_directory;
  if (st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return candidate_foreign;
  return candidate_private;
}

// The paths come from HOME and the working directory: quoted.
void log_check(const char* path, bool passed)
{
  vorn_fixed_string line("Checking config directory: ");
  line.append(vorn_log_quote(path).text());
  if (!passed)
    line.append(" [FAIL]");
  log_string(line.text, VORN_LOG_VERBOSE, VORN_FAC_CONFIG_DIR);
}

void log_refused_candidate(const char* path)
{
  note_passed_over(path, 0);
  vorn_fixed_string line("vorn_client_set_up_config_directory() - refusing '");
  line.append(vorn_log_quote(path).text());
  line.append("', not a private directory of this user.");
  log_string(line.text, VORN_LOG_VERBOSE, VORN_FAC_CONFIG_DIR);
}

// The safety test runs before the writeable check (so nothing is written
// into a foreign directory) and again after it (the directory may have been
// put there in between).
bool try_candidate(const char* path, symlink_rule rule)
{
  if (examine_candidate(path, rule) == candidate_foreign) {
    log_refused_candidate(path);
    log_check(path, false);
    return false;
  }
  if (!vorn_client_check_config_directory(path)) {
    note_passed_over(path, errno);
    return false;
  }
  if (examine_candidate(path, rule) != candidate_private) {
    log_refused_candidate(path);
    return false;
  }
  return true;
}

// The chosen directory as a path that names it from any working directory.
// The client enters the directory right after choosing it, and everything
// that later builds a file name from it (the configuration files, the sound
// pack) would otherwise look for a second directory of the same name inside
// it. Kept as it is when the working directory cannot be read.
char* lasting_path(const char* candidate)
{
  char cwd[4096];
  if (candidate[0] == '/' || !getcwd(cwd, sizeof cwd))
    return strdup_or_null(candidate);
  vorn_fixed_string full(cwd);
  if (full.length > 0 && full.text[full.length - 1] != '/')
    full.append("/");
  full.append(candidate);
  return strdup_or_null(full.text);
}

}  // namespace

int vorn_client_check_config_directory(const char* path)
{
  int passed = vorn_create_and_check_writeable_directory(path, 0700, nullptr);
  // The reason a failure gives outlives the log line, which may write.
  const int why = errno;
  log_check(path, passed);
  errno = why;
  return passed;
}

int vorn_client_set_up_config_directory(const char* base_name)
{
  if (!base_name)
    return 0;
  if (config_directory) {
    log_string("Error in vorn_client_set_up_config_directory(), attempt to change config "
               "directory path after initial configuration.",
               VORN_LOG_BAD_CALL, VORN_FAC_CONFIG_DIR);
    vorn_fixed_string line("Old path '");
    line.append(vorn_log_quote(config_directory).text());
    line.append("', new base name '");
    line.append(vorn_log_quote(base_name).text());
    line.append("'");
    log_string(line.text, VORN_LOG_VERBOSE, VORN_FAC_CONFIG_DIR);
  }
  forget_passed_over();
  const char* home = getenv("HOME");
  if (!home) {
    log_string("Error in vorn_client_set_up_config_directory(), unable to fetch home directory - "
               "please set HOME environment variable and restart.",
               VORN_LOG_BAD_CALL, VORN_FAC_CONFIG_DIR);
    return 0;
  }
  vorn_fixed_string candidates[CANDIDATE_COUNT];
  candidates[0].append(home);
  candidates[0].append("/.");
  candidates[0].append(base_name);
  candidates[1].append(".");
  candidates[1].append(base_name);
  candidates[2].append("/tmp/");
  candidates[2].append(base_name);
  candidates[3].append(base_name);
  for (const vorn_fixed_string& candidate : candidates) {
    symlink_rule rule = &candidate == &candidates[0] ? symlink_followed : symlink_refused;
    if (!try_candidate(candidate.text, rule))
      continue;
    char* chosen = lasting_path(candidate.text);
    free_and_clear(&config_directory);
    config_directory = chosen;
    vorn_fixed_string line("vorn_client_set_up_config_directory() - got final config directory '");
    line.append(vorn_log_quote(config_directory).text());
    line.append("'");
    log_string(line.text, VORN_LOG_VERBOSE, VORN_FAC_CONFIG_DIR);
    return 1;
  }
  log_string("vorn_client_set_up_config_directory() - Giving up.  Cannot create config directory.",
             VORN_LOG_FAILURE, VORN_FAC_CONFIG_DIR);
  return 0;
}

int vorn_client_cd_to_config_directory()
{
  vorn_client_get_startup_directory();
  if (!config_directory)
    return 0;
  if (chdir(config_directory) == 0)
    return 1;
  switch (errno) {
  case EACCES:
    log_string("Error in vorn_client_cd_to_config_directory(), failed due to access permissions.",
               VORN_LOG_BAD_CALL, VORN_FAC_CONFIG_DIR);
    break;
  case ENOTDIR:
    log_string("Error in vorn_client_cd_to_config_directory(), target path is not a directory.",
               VORN_LOG_BAD_CALL, VORN_FAC_CONFIG_DIR);
    break;
  case ENOENT:
    log_string("Error in vorn_client_cd_to_config_directory(), target path does not exist.",
               VORN_LOG_BAD_CALL, VORN_FAC_CONFIG_DIR);
    break;
  default:
    break;
  }
  return 0;
}

int vorn_client_passed_over_config_directory_count() { return passed_over_count; }

const char* vorn_client_passed_over_config_directory(int index, int* error)
{
  if (index < 0 || index >= passed_over_count)
    return nullptr;
  if (error)
    *error = passed_over_errors[index];
  return passed_over_paths[index];
}

const char* vorn_client_get_config_directory() { return config_directory; }

const char* vorn_client_get_startup_directory()
{
  if (!startup_directory) {
    char buffer[4096];
    startup_directory = strdup_or_null(getcwd(buffer, sizeof buffer) ? buffer : "");
  }
  return startup_directory;
}
