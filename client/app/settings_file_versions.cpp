#include "settings_file_versions.h"

#include "settings_save_notices.h"
#include "unreadable_config_files.h"
#include "vorn_debug_log.h"
#include "vorn_keep_aside.h"
#include "vorn_log_quote.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>

namespace {

// A file as the client last saw it. The modification time alone misses an
// edit within its granularity, the size alone an edit of one character;
// the file's number catches an editor that saves a new file and renames it
// over the old one, keeping both.
struct file_version {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified = {0, 0};
};

file_version version_of(const struct stat& st)
{
  file_version v;
  v.present = true;
  v.device = st.st_dev;
  v.inode = st.st_ino;
  v.size = st.st_size;
  v.modified = st.st_mtim;
  return v;
}

bool same_version(const file_version& a, const file_version& b)
{
  if (a.present != b.present)
    return false;
  return !a.present || (a.device == b.device && a.inode == b.inode && a.size == b.size &&
                        a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec);
}

std::map<std::string, file_version>& noted_versions()
{
  static std::map<std::string, file_version>* versions = new std::map<std::string, file_version>;
  return *versions;
}

// What is at path now, without following a link (a link planted there is
// a change too, and is kept as the link it is); false when it cannot be
// looked at.
bool version_at(const std::string& path, file_version* now)
{
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    *now = version_of(st);
    return true;
  }
  *now = file_version();
  return errno == ENOENT;
}

}  // namespace

void note_settings_file_read(const std::string& path, FILE* file)
{
  // A link at the name is what a save replaces (never writing through it),
  // so it is the link's own version that counts; a file, the one read.
  struct stat at_name, opened;
  if (lstat(path.c_str(), &at_name) != 0)
    noted_versions().erase(path);
  else if (S_ISREG(at_name.st_mode) && fstat(fileno(file), &opened) == 0)
    noted_versions()[path] = version_of(opened);
  else
    noted_versions()[path] = version_of(at_name);
}

void note_settings_file_missing(const std::string& path) { noted_versions()[path] = file_version(); }

void note_settings_file_written(const std::string& path)
{
  file_version now;
  if (version_at(path, &now))
    noted_versions()[path] = now;
  else
    noted_versions().erase(path);
}

bool keep_settings_file_changed_on_disk(const std::string& path, std::string* why)
{
  const auto noted = noted_versions().find(path);
  if (noted == noted_versions().end())
    return true;
  file_version now;
  // Nothing there now, or nothing that can be looked at: nothing to keep
  // (the save says so when it cannot replace it either).
  if (!version_at(path, &now) || !now.present || same_version(noted->second, now))
    return true;
  const char* seen = noted->second.present ? "read or last wrote it" : "found none there";
  std::string kept, why_not;
  if (!vorn_keep_file_aside(path, kept, why_not)) {
    vorn_client_debug_printf("The configuration file '%s' was changed since the client %s, and could not be kept "
                             "(%s); not replacing it.\n",
                             vorn_log_quote(path.c_str()).text(), seen, why_not.c_str());
    *why = "it was changed outside the client, and it could not be kept as .bad first (" + why_not + ")";
    return false;
  }
  vorn_client_debug_printf("The configuration file '%s' was changed since the client %s; kept it as '%s' before "
                           "saving.\n",
                           vorn_log_quote(path.c_str()).text(), seen, vorn_log_quote(kept.c_str()).text());
  // What the client did not take whole of that file is gone from there with
  // the change: the copy just kept holds what is now there.
  forget_unreadable_config_file(path);
  // Kept once: the next save compares with what this one writes, or, when
  // this one fails, with the version just kept, so that an edit made after
  // it is kept in turn.
  noted->second = now;
  tell_settings_file_kept_before_saving(path, kept);
  return true;
}

void forget_settings_file_versions() { noted_versions().clear(); }
