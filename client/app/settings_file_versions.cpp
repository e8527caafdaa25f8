#include "settings_file_versions.h"

#include "settings_file_content.h"
#include "settings_save_notices.h"
#include "unreadable_config_files.h"
#include "vorn_debug_log.h"
#include "vorn_keep_aside.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"

#include <sys/stat.h>

#include <map>

namespace {

std::map<std::string, settings_file_content>& noted_contents()
{
  static std::map<std::string, settings_file_content>* contents = new std::map<std::string, settings_file_content>;
  return *contents;
}

// The kept name of path that already holds what content is, or empty. Only
// a name holding something of the same kind and length is read.
std::string kept_name_holding(const std::string& path, const settings_file_content& content)
{
  for (int n = 1; n <= VORN_KEPT_NAME_COUNT; ++n) {
    const std::string name = vorn_kept_name(path, n);
    struct stat st;
    if (lstat(name.c_str(), &st) != 0)
      continue;
    if (content.kind == settings_file_content::BYTES &&
        (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != content.bytes.length))
      continue;
    if (same_settings_file_content(settings_file_content_at(name), content))
      return name;
  }
  return std::string();
}

}  // namespace

void note_settings_file_read(const std::string& path, FILE* file)
{
  // A link at the name is what a save replaces (never writing through it),
  // so it is the link that counts; a file, the bytes read.
  struct stat at_name;
  if (lstat(path.c_str(), &at_name) != 0)
    noted_contents().erase(path);
  else if (S_ISREG(at_name.st_mode))
    noted_contents()[path] = settings_file_content_of_open_file(fileno(file));
  else
    noted_contents()[path] = settings_file_content_at(path);
}

void note_settings_file_missing(const std::string& path) { noted_contents()[path] = settings_file_content(); }

void note_settings_file_written(const std::string& path, const vorn_content_digest& written)
{
  noted_contents()[path] = settings_file_content_written(path, written);
}

bool keep_settings_file_changed_on_disk(const std::string& path, std::string* why)
{
  const auto noted = noted_contents().find(path);
  if (noted == noted_contents().end())
    return true;
  const settings_file_content now = settings_file_content_at(path);
  // Nothing there now, or nothing that can be looked at: nothing to keep
  // (the save says so when it cannot replace it either).
  if (now.kind == settings_file_content::NOTHING || now.kind == settings_file_content::UNKNOWN ||
      same_settings_file_content(noted->second, now))
    return true;
  const char* seen = noted->second.kind != settings_file_content::NOTHING ? "read or last wrote it" : "found none there";
  const std::string already = kept_name_holding(path, now);
  std::string kept, why_not;
  if (!already.empty()) {
    // Another client sharing the folder saves what it saved before: each
    // of its versions is kept once, not once for every save.
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("The configuration file '%s' was changed since the client %s, to what '%s' holds "
                               "already; saving.\n",
                               vorn_log_quote(path.c_str()).text(), seen, vorn_log_quote(already.c_str()).text());
  } else if (!vorn_keep_file_aside(path, kept, why_not)) {
    vorn_client_debug_printf("The configuration file '%s' was changed since the client %s, and could not be kept "
                             "(%s); not replacing it.\n",
                             vorn_log_quote(path.c_str()).text(), seen, why_not.c_str());
    *why = "it was changed outside the client, and it could not be kept as .bad first (" + why_not + ")";
    return false;
  } else {
    vorn_client_debug_printf("The configuration file '%s' was changed since the client %s; kept it as '%s' "
                             "before saving.\n",
                             vorn_log_quote(path.c_str()).text(), seen, vorn_log_quote(kept.c_str()).text());
    tell_settings_file_kept_before_saving(path, kept);
  }
  // What the client did not take whole of that file is gone from there with
  // the change: the copy holds what is now there.
  forget_unreadable_config_file(path);
  // Kept once: the next save compares with what this one writes, or, when
  // this one fails, with the version kept, so that an edit made after it is
  // kept in turn.
  noted->second = now;
  return true;
}

void forget_settings_file_versions() { noted_contents().clear(); }
