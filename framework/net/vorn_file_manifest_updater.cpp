#include "vorn_file_manifest_updater.h"

#include "vorn_clock.h"
#include "vorn_file_system.h"
#include "vorn_hex_digit.h"
#include "vorn_http_downloader.h"
#include "vorn_keep_aside.h"
#include "vorn_lock_file.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_net_log.h"
#include "vorn_null_safe_string.h"
#include "vorn_pointer_array.h"
#include "vorn_remote_manifest_fetch.h"
#include "vorn_text_utils.h"
#include "vorn_thread.h"
#include "vorn_update_temp_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void updater_message_thunk(file_manifest_updater* u, const char* text)
{
  if (u->message_callback)
    u->message_callback(u->callback_context, text);
}

void say(file_manifest_updater* u, const char* format, ...) __attribute__((format(printf, 2, 3)));
void say(file_manifest_updater* u, const char* format, ...)
{
  vorn_fixed_string text;
  va_list args;
  va_start(args, format);
  int n = vsnprintf(text.text, VORN_FIXED_STRING_SIZE, format, args);
  va_end(args);
  text.length = n < 0 ? 0 : (n > VORN_FIXED_STRING_SIZE - 1 ? VORN_FIXED_STRING_SIZE - 1 : n);
  text.text[text.length] = 0;
  updater_message_thunk(u, text.text);
}

void updater_file_progress_thunk(void* context, int received, int expected)
{
  auto* u = static_cast<file_manifest_updater*>(context);
  if (u->file_progress_callback)
    u->file_progress_callback(u->callback_context, received, expected);
}

int now_seconds() { return static_cast<int>(vorn_gettimeofday_seconds()); }

void updater_reset_save_timer(file_manifest_updater* u)
{
  u->dirty = 0;
  u->last_save_time = now_seconds();
}

int file_manifest_updater_save_failed(file_manifest_updater* u)
{
  // Ending the process from here would take a running game client and its
  // unsaved settings with it: the cycle fails and the caller tries again.
  updater_message_thunk(u, "Error - unable to save manifest file.  Bailing out.");
  return 0;
}

int save_manifest(file_manifest_updater* u, const char* announcement)
{
  if (u->verbose)
    updater_message_thunk(u, announcement);
  if (!u->manifest.save_file(u->manifest_file_name))
    return file_manifest_updater_save_failed(u);
  u->dirty = 0;
  u->last_save_time = now_seconds();
  return 1;
}

int updater_overall_progress(file_manifest_updater* u)
{
  int saved = file_manifest_updater_periodic_save(u);
  u->progress_bytes = u->done_bytes + u->current_file_bytes;
  if (u->overall_progress_callback)
    u->overall_progress_callback(u->callback_context, u->progress_bytes, u->total_bytes);
  return saved;
}

struct file_download_context {
  file_manifest_updater* updater;
  int save_failed;
};

void updater_download_progress_callback(void* context, int received, int expected)
{
  auto* c = static_cast<file_download_context*>(context);
  updater_file_progress_thunk(c->updater, received, expected);
  if (received == expected) {
    c->updater->current_file_bytes = 0;
    return;
  }
  c->updater->current_file_bytes = received;
  if (!updater_overall_progress(c->updater))
    c->save_failed = 1;
}

// A path with empty and "." components dropped, for comparing names.
std::string normalized(const char* path)
{
  std::string out = path[0] == '/' ? "/" : "";
  const char* p = path;
  while (*p) {
    while (*p == '/')
      ++p;
    const char* end = p;
    while (*end && *end != '/')
      ++end;
    std::string part(p, end);
    if (!part.empty() && part != ".") {
      if (!out.empty() && out.back() != '/')
        out += '/';
      out += part;
    }
    p = end;
  }
  return out;
}

// The path with its directory resolved by the file system (so relative and
// absolute spellings, and links, of one directory compare equal); the plain
// normalized text when the directory does not exist.
std::string resolved(const char* path)
{
  std::string text = normalized(path);
  size_t slash = text.rfind('/');
  std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
  std::string leaf = slash == std::string::npos ? text : text.substr(slash + 1);
  char* real = realpath(directory.c_str(), nullptr);
  if (!real)
    return text;
  std::string out = real;
  free(real);
  return out + (out == "/" ? "" : "/") + leaf;
}

bool same_file(const char* a, const char* b)
{
  if (!a || !b)
    return false;
  if (normalized(a) == normalized(b) || resolved(a) == resolved(b))
    return true;
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// "..", "." and empty components (a doubled or trailing "/"): a name must
// have one spelling only, or the manifest would record a name that differs
// from the file on disk and fetch it again on every run.
bool has_unusual_component(const char* name)
{
  for (const char* p = name;;) {
    const char* end = strchr(p, '/');
    size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
    if (length == 0 || (length == 1 && p[0] == '.') || (length == 2 && p[0] == '.' && p[1] == '.'))
      return true;
    if (!end)
      return false;
    p = end + 1;
  }
}

void local_path_of(vorn_fixed_string& path, const file_manifest_updater* u, const char* name)
{
  path.append(u->destination);
  path.append("/");
  path.append(name);
}

// Whether name is folder, or lies below it, by its spelling.
bool spelled_into(const char* name, const std::string& folder)
{
  const size_t length = folder.size();
  return strncmp(name, folder.c_str(), length) == 0 && (name[length] == 0 || name[length] == '/');
}

struct file_identity {
  dev_t device;
  ino_t inode;
  bool operator==(const file_identity& other) const { return device == other.device && inode == other.inode; }
};

// What stands at a relative name below the destination, links followed:
// one directory reached by two spellings has one identity.
bool identity_below(const file_manifest_updater* u, const char* name, file_identity* identity)
{
  if (!u->destination)
    return false;
  vorn_fixed_string path;
  local_path_of(path, u, name);
  struct stat st;
  if (path.overflowed() || stat(path.text, &st) != 0)
    return false;
  *identity = {st.st_dev, st.st_ino};
  return true;
}

// Whether what stands at a relative name is one of folders, or lies inside
// one on disk: a link to a folder within a user's folder ("lnk ->
// custom/deep") leads into it as surely as a link to the folder itself. The
// name's real path is walked up, directory by directory, to the destination
// (top) or the root.
bool lies_in_any(const file_manifest_updater* u, const std::string& name, const std::vector<file_identity>& folders,
                 const file_identity* top)
{
  vorn_fixed_string path;
  local_path_of(path, u, name.c_str());
  char* real = path.overflowed() ? nullptr : realpath(path.text, nullptr);
  if (!real)
    return false;
  std::string directory = real;
  free(real);
  for (;;) {
    struct stat st;
    if (stat(directory.c_str(), &st) != 0)
      return false;
    const file_identity identity = {st.st_dev, st.st_ino};
    for (const file_identity& folder : folders)
      if (identity == folder)
        return true;
    const size_t slash = directory.rfind('/');
    if ((top && identity == *top) || slash == std::string::npos || directory == "/")
      return false;
    directory.resize(slash == 0 ? 1 : slash);
  }
}

// Bytes a URL path cannot carry raw ("?", "#", "%", blanks, anything beyond
// ASCII) go as %XX, so the file fetched is the file named.
void append_percent_encoded(vorn_fixed_string& path, const char* name)
{
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    const unsigned char c = *p;
    const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alphanumeric || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      path.append_char(static_cast<char>(c));
    } else {
      path.append_char('%');
      path.append_char(vorn_hex_digit_upper_char(c >> 4));
      path.append_char(vorn_hex_digit_upper_char(c));
    }
  }
}

// Whether a listed name has one spelling, stays inside the destination and
// misses the updater's own files; the user's folders are judged apart.
bool name_stays_inside(file_manifest_updater* u, const char* name)
{
  if (!name || !*name || name[0] == '/' || has_unusual_component(name) || has_control_byte(name))
    return false;
  // The updater's unfinished downloads are removed at every run; a listed
  // file of that name would be fetched again and again.
  const char* leaf = strrchr(name, '/');
  if (file_manifest_updater_is_leftover_name(leaf ? leaf + 1 : name))
    return false;
  vorn_fixed_string local;
  local_path_of(local, u, name);
  if (local.overflowed())
    return false;
  const char* own_files[] = {u->manifest_file_name, u->temp_file_name, u->exclude_file_name, u->lock_file_name};
  for (const char* own : own_files)
    if (same_file(local.text, own))
      return false;
  return true;
}

// Results of file_manifest_updater_download_file.
enum {
  DOWNLOAD_FAILED = 0,
  DOWNLOAD_WHOLE = 1,
  // The host ended the body (by closing, or by the length it gave) before
  // the list's size: another file or a cut one, never installed.
  DOWNLOAD_OTHER_SIZE = 2,
};

int file_manifest_updater_download_file(file_manifest_updater* u, const char* host, const char* root,
                                        const manifest_entry* record, const char* temporary, int* save_failed,
                                        int* received)
{
  const char* name = record->name;
  file_download_context context = {u, 0};
  vorn_http_downloader downloader;
  downloader.progress_callback = updater_download_progress_callback;
  downloader.callback_context = &context;
  // The list says how big the file is: a longer body is not that file, and
  // storing it whole would fill the disk and never match the list anyway.
  downloader.body_limit = record->size;
  downloader.time_limit_ms = u->file_time_limit_ms;
  if (!downloader.set_connection(host, u->port, 0))
    return DOWNLOAD_FAILED;
  vorn_fixed_string path;
  path.append(root);
  if (name[0] != '/')
    path.append("/");
  append_percent_encoded(path, name);
  if (path.length >= VORN_FIXED_STRING_SIZE - 2)
    return DOWNLOAD_FAILED;
  if (u->verbose)
    say(u, "Starting download of file '%s'.", vorn_log_quote(path.text).text());
  int result = downloader.download(host, path.text, temporary);
  *save_failed = context.save_failed;
  *received = downloader.received;
  if (!result)
    return DOWNLOAD_FAILED;
  return downloader.received == record->size ? DOWNLOAD_WHOLE : DOWNLOAD_OTHER_SIZE;
}

// The directories of name below the destination, made where missing; those
// it made are added to made, outermost first. A directory that is a symlink
// (or anything but a directory) ends the walk: the list must not be able to
// write outside the destination through a link someone left there.
bool make_directories_below(const char* destination, const char* name, std::vector<std::string>* made = nullptr)
{
  std::string path = destination;
  for (const char* p = name; const char* slash = strchr(p, '/'); p = slash + 1) {
    path += '/';
    path.append(p, slash);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT || mkdir(path.c_str(), 0700) != 0)
        return false;
      if (made)
        made->push_back(path);
    } else if (!S_ISDIR(st.st_mode)) {
      return false;
    }
  }
  return true;
}

// Removes again the directories made for a download that was not
// installed, innermost first. Only those the updater made, and only while
// empty: rmdir leaves a directory that anything has been put in since.
void remove_made_directories(const std::vector<std::string>& made)
{
  for (auto directory = made.rbegin(); directory != made.rend(); ++directory)
    rmdir(directory->c_str());
}

// A fresh temporary file in the target's own directory, so the rename that
// installs it never crosses file systems.
bool make_temporary_beside(const vorn_fixed_string& target, vorn_fixed_string& temporary)
{
  int fd = vorn_update_temp_file_beside(target.text, temporary);
  if (fd < 0)
    return false;
  close(fd);
  return true;
}

// The downloaded data reaches the disk before the rename gives it its name.
bool sync_file(const char* path)
{
  const int fd = vorn_open_regular_file_at(AT_FDCWD, path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0)
    return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

int file_manifest_updater_download_files(file_manifest_updater* u, const char* host, const char* root,
                                         vorn_pointer_array* todo)
{
  if (!u->temp_file_name) {
    updater_message_thunk(u, "No temporary download filename set.");
    return VORN_UPDATE_NO_TEMP_FILE;
  }
  if (!file_manifest_updater_check_temp_file(u)) {
    updater_message_thunk(u, "Temporary file unwriteable.");
    return VORN_UPDATE_NOT_WRITEABLE;
  }
  if (!u->destination) {
    updater_message_thunk(u, "No destination path set to store downloaded files.");
    return VORN_UPDATE_NO_DESTINATION;
  }
  if (!file_manifest_updater_check_destination(u)) {
    updater_message_thunk(u, "Download base path appears to be unwriteable.");
    return VORN_UPDATE_NOT_WRITEABLE;
  }
  for (int i = 0; i < todo->count; ++i)
    u->total_bytes += static_cast<manifest_entry*>(todo->data[i])->size;
  u->files_to_update = todo->count;
  updater_reset_save_timer(u);

  for (int i = 0; i < todo->count; ++i) {
    const manifest_entry* record = static_cast<manifest_entry*>(todo->data[i]);
    vorn_fixed_string local_path;
    local_path_of(local_path, u, record->name);
    if (u->verbose)
      say(u, "Updating file '%s'.", vorn_log_quote(record->name).text());
    vorn_fixed_string temporary;
    std::vector<std::string> made;
    if (local_path.overflowed() || !make_directories_below(u->destination, record->name, &made)) {
      remove_made_directories(made);
      say(u, "Unable to update file '%s' - cannot create directory.", vorn_log_quote(record->name).text());
      ++u->install_failures;
      continue;
    }
    if (!make_temporary_beside(local_path, temporary)) {
      remove_made_directories(made);
      say(u, "Unable to update file '%s' - cannot write new version.", vorn_log_quote(record->name).text());
      ++u->install_failures;
      continue;
    }
    int save_failed = 0;
    int received = 0;
    int downloaded =
        file_manifest_updater_download_file(u, host, root, record, temporary.text, &save_failed, &received);
    if (save_failed) {
      unlink(temporary.text);
      remove_made_directories(made);
      return VORN_UPDATE_SAVE_FAILED;
    }
    u->done_bytes += record->size;
    if (u->verbose)
      say(u, "Received %10.0f / %10.0f bytes.", u->done_bytes, u->total_bytes);
    bool installed = false;
    if (downloaded == DOWNLOAD_FAILED) {
      say(u, "Unable to update file '%s' - download failed.", vorn_log_quote(record->name).text());
      ++u->download_failures;
    } else if (downloaded == DOWNLOAD_OTHER_SIZE) {
      // Installed, it would replace a good copy and be fetched again at
      // every check, never matching the list.
      say(u, "Unable to update file '%s' - download failed, %d bytes received of the %d listed.",
          vorn_log_quote(record->name).text(), received, static_cast<int>(record->size));
      ++u->download_failures;
    } else if (!sync_file(temporary.text) || rename(temporary.text, local_path.text) != 0) {
      // rename replaces the old copy in one step: a reader sees the old file
      // or the new one, never neither and never half of one. A symlink in
      // the target's place is itself replaced, never written through.
      say(u, "Unable to update file '%s' - cannot write new version.", vorn_log_quote(record->name).text());
      ++u->install_failures;
    } else {
      installed = true;
      u->manifest.add_entry(record->name, record->hash, record->size);
      ++u->files_updated;
      u->installed_bytes += record->size;
      u->dirty = 1;
      if (!updater_overall_progress(u))
        return VORN_UPDATE_SAVE_FAILED;
    }
    unlink(temporary.text);  // gone already when it was installed
    if (!installed)
      remove_made_directories(made);
    if (u->pause_between_files > 0)
      vorn_sleep_ms(u->pause_between_files);
  }
  if (!file_manifest_updater_final_save(u))
    return VORN_UPDATE_SAVE_FAILED;
  return VORN_UPDATE_DONE;
}

// The walk of the destination for unfinished downloads; its callback has no
// context of its own. The updater's thread only.
struct leftover_walk {
  file_manifest_updater* updater;
  std::vector<std::string> found;
  size_t root_length;  // of the walk's first path, the destination as nftw spells it
};
thread_local leftover_walk* current_walk = nullptr;

int note_leftover(const char* path, const struct stat* st, int kind, struct FTW* where)
{
  leftover_walk* walk = current_walk;
  if (where->level == 0) {
    walk->root_length = strlen(path);
    return FTW_CONTINUE;
  }
  const char* relative = path + walk->root_length;
  while (*relative == '/')
    ++relative;
  // Nothing in the user's folders is the updater's, whatever its name.
  if (kind == FTW_D && file_manifest_updater_name_is_users(walk->updater, relative))
    return FTW_SKIP_SUBTREE;
  if (kind == FTW_F && S_ISREG(st->st_mode) && file_manifest_updater_is_leftover_name(path + where->base))
    walk->found.push_back(path);
  return FTW_CONTINUE;
}

// Downloads cut short (the client quit in the middle of one) leave their
// temporary files beside their targets. Only a run that holds the lock may
// remove them: another process's run would be writing them right now. The
// walk follows no links, so it never leaves the destination, and it never
// enters the user's folders.
void remove_leftovers(file_manifest_updater* u)
{
  leftover_walk walk = {u, {}, 0};
  current_walk = &walk;
  nftw(u->destination, note_leftover, 16, FTW_PHYS | FTW_ACTIONRETVAL);
  current_walk = nullptr;
  for (const std::string& path : walk.found)
    if (unlink(path.c_str()) == 0)
      ++u->leftovers_removed;
  if (u->leftovers_removed > 0)
    say(u, "Removed %d unfinished downloads.", u->leftovers_removed);
}

// A manifest entry in the user's folders (an older updater recorded one)
// says the updater owns the user's file: the entry is dropped and the
// manifest saved without it. The file itself stays as it is.
int forget_entries_of_the_users(file_manifest_updater* u)
{
  std::vector<std::string> names;
  for (const manifest_entry* entry = u->manifest.head; entry; entry = entry->next)
    if (file_manifest_updater_name_is_users(u, entry->name))
      names.push_back(entry->name);
  if (names.empty())
    return 1;
  for (const std::string& name : names) {
    say(u, "Forgetting file '%s' - it is in a folder of the user's own.", vorn_log_quote(name.c_str()).text());
    u->manifest.remove_entry(name.c_str());
  }
  return save_manifest(u, "Saving file manifest.");
}

int run_with_lock_held(file_manifest_updater* u, const char* host, const char* root, const char* list)
{
  vorn_fixed_string path;
  path.append(root);
  path.append("/");
  path.append(list);
  remove_leftovers(u);
  if (!forget_entries_of_the_users(u))
    return VORN_UPDATE_SAVE_FAILED;
  std::unique_ptr<http_fetch_remote_manifest_data> fetch(new http_fetch_remote_manifest_data);
  fetch->progress_callback = updater_file_progress_thunk;
  fetch->progress_context = u;
  fetch->time_limit_ms = u->file_time_limit_ms;
  int count = http_fetch_remote_manifest(fetch.get(), host, u->port, path.text);
  if (count < 0) {
    say(u, "Error fetching update file '%s' from remote server, aborting update.", list);
    return VORN_UPDATE_LIST_FAILED;
  }
  u->remote_records = count;
  if (u->verbose)
    say(u, "Retrieved %d records from remote server.", count);

  vorn_pointer_array todo;
  for (manifest_entry* record = fetch->head; record; record = record->next) {
    if (exclude_list_contains(&u->excluded, record->name)) {
      say(u, "Skipping file '%s'.", vorn_log_quote(record->name).text());
      ++u->files_skipped;
    } else if (!name_stays_inside(u, record->name)) {
      say(u, "Refusing file '%s' - name outside the destination directory.", vorn_log_quote(record->name).text());
      ++u->files_refused;
    } else if (file_manifest_updater_name_is_users(u, record->name)) {
      say(u, "Refusing file '%s' - name inside a folder of the user's own.", vorn_log_quote(record->name).text());
      ++u->files_refused;
    } else if (file_manifest_updater_needs_update(u, record)) {
      todo.append(record);
    }
  }
  u->files_to_update = todo.count;
  if (todo.count == 0) {
    if (u->verbose)
      updater_message_thunk(u, "Everything appears to be up to date already.");
    return VORN_UPDATE_DONE;
  }
  if (todo.count == 1)
    updater_message_thunk(u, "One file to update.");
  else
    say(u, "%d files to update.", todo.count);
  return file_manifest_updater_download_files(u, host, root, &todo);
}

}  // namespace

void file_manifest_updater_init(file_manifest_updater* u)
{
  file_manifest_updater_free(u);
  u->dirty = 0;
  u->last_save_time = 0;
  u->verbose = 0;
  u->pause_between_files = 0;
  u->current_file_bytes = 0;
  u->callback_context = nullptr;
  u->file_progress_callback = nullptr;
  u->overall_progress_callback = nullptr;
  u->message_callback = nullptr;
  u->filter_callback = nullptr;
  u->entries_loaded = u->entries_kept = u->remote_records = 0;
  u->files_skipped = u->files_to_update = u->files_updated = 0;
  u->download_failures = u->install_failures = u->files_refused = 0;
  u->total_bytes = u->done_bytes = u->progress_bytes = u->installed_bytes = 0;
  u->port = VORN_HTTP_DEFAULT_PORT;
  u->take_lock = 0;
  u->file_time_limit_ms = VORN_UPDATER_FILE_TIME_LIMIT_MS;
  u->leftovers_removed = 0;
}

void file_manifest_updater_free(file_manifest_updater* u)
{
  free_and_clear(&u->manifest_file_name);
  free_and_clear(&u->temp_file_name);
  free_and_clear(&u->destination);
  free_and_clear(&u->exclude_file_name);
  free_and_clear(&u->lock_file_name);
  u->manifest.free_entries();
  manifest_entry_free_list(&u->excluded.head);
  u->user_folders.clear();
}

int file_manifest_updater_set_destination(file_manifest_updater* u, const char* directory)
{
  free_and_clear(&u->destination);
  u->destination = strdup_or_null(directory);
  return file_manifest_updater_check_destination(u);
}

int file_manifest_updater_check_destination(file_manifest_updater* u)
{
  return u->destination && vorn_create_and_check_writeable_directory(u->destination, 0700, nullptr) ? 1 : 0;
}

int file_manifest_updater_set_temp_file(file_manifest_updater* u, const char* path)
{
  free_and_clear(&u->temp_file_name);
  u->temp_file_name = strdup_or_null(path);
  return file_manifest_updater_check_temp_file(u);
}

int file_manifest_updater_add_user_folder(file_manifest_updater* u, const char* folder)
{
  if (!folder || !*folder || folder[0] == '/' || has_unusual_component(folder))
    return 0;
  u->user_folders.push_back(folder);
  return 1;
}

int file_manifest_updater_set_lock_file(file_manifest_updater* u, const char* path, int caller_holds_it)
{
  free_and_clear(&u->lock_file_name);
  u->lock_file_name = strdup_or_null(path);
  u->take_lock = u->lock_file_name && !caller_holds_it;
  return u->lock_file_name ? 1 : 0;
}

namespace {

// The probe the updater leaves is an empty file: anything else at its name
// (a file with something in it, a link) is not of its making and is kept
// aside before it is removed. False when it could not be kept.
bool keep_aside_unless_own_probe(const std::string& probe, const struct stat& st)
{
  if (S_ISREG(st.st_mode) && st.st_size == 0)
    return true;
  std::string kept, why_not;
  if (!vorn_keep_file_aside(probe, kept, why_not)) {
    vorn_net_logf(VORN_LOG_FAILURE, VORN_FAC_UPDATER,
                  "Unable to keep '%s', which the updater did not make (%s); not replacing it.",
                  vorn_log_quote(probe.c_str()).text(), why_not.c_str());
    return false;
  }
  vorn_net_logf(VORN_LOG_FAILURE, VORN_FAC_UPDATER, "'%s' was not made by the updater; kept it as '%s'.",
                vorn_log_quote(probe.c_str()).text(), vorn_log_quote(kept.c_str()).text());
  return true;
}

}  // namespace

// The probe keeps to the rules of every other file the updater writes: below
// the destination its directories must be real ones (a link there would
// take the probe elsewhere), and whatever stands at its own name is
// replaced, never written through (a link planted there would truncate the
// file it points to).
int file_manifest_updater_check_temp_file(file_manifest_updater* u)
{
  if (!u->temp_file_name)
    return 0;
  const std::string temporary = normalized(u->temp_file_name);
  const std::string destination = u->destination ? normalized(u->destination) : std::string();
  const bool below_destination = !destination.empty() && temporary.size() > destination.size() + 1 &&
                                 temporary.compare(0, destination.size(), destination) == 0 &&
                                 temporary[destination.size()] == '/';
  if (below_destination) {
    if (!make_directories_below(destination.c_str(), temporary.c_str() + destination.size() + 1))
      return 0;
  } else if (!vorn_recursive_mkdir(u->temp_file_name, 0700, nullptr)) {
    return 0;
  }
  struct stat st;
  if (lstat(temporary.c_str(), &st) == 0 &&
      (S_ISDIR(st.st_mode) || !keep_aside_unless_own_probe(temporary, st) || unlink(temporary.c_str()) != 0))
    return 0;
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return 0;
  close(fd);
  return 1;
}

int file_manifest_updater_is_leftover_name(const char* leaf) { return vorn_update_temp_file_is_own_name(leaf) ? 1 : 0; }

int file_manifest_updater_load_manifest(file_manifest_updater* u, const char* path)
{
  free_and_clear(&u->manifest_file_name);
  u->manifest_file_name = strdup_or_null(path);
  int count = u->manifest.load_file(path);
  if (count < 0)
    return 0;
  if (u->verbose)
    say(u, "Loaded %d entries from current manifest file '%s'.", count, path);
  if (count > 100)
    say(u, "Checking %d files for updates...", count);
  u->entries_loaded = count;
  int kept = u->destination ? u->manifest.drop_missing_files(u->destination) : u->manifest.count();
  if (kept < count && u->verbose)
    say(u, "Some files were deleted.  Only %d entries remain.", kept);
  u->entries_kept = kept;
  return 1;
}

int file_manifest_updater_load_exclude_list(file_manifest_updater* u, const char* path)
{
  free_and_clear(&u->exclude_file_name);
  u->exclude_file_name = strdup_or_null(path);
  int count = load_exclude_list_file(&u->excluded, path);
  if (count < 0)
    return 0;
  if (u->verbose)
    say(u, "Loaded %d entries from current exclude manifest file '%s'.", count, path);
  return 1;
}

int file_manifest_updater_name_is_users(file_manifest_updater* u, const char* name)
{
  if (!name || !*name)
    return 0;
  for (const std::string& folder : u->user_folders)
    if (spelled_into(name, folder))
      return 1;
  std::vector<file_identity> folders;
  for (const std::string& folder : u->user_folders) {
    file_identity folder_identity;
    if (identity_below(u, folder.c_str(), &folder_identity))
      folders.push_back(folder_identity);
  }
  if (folders.empty())
    return 0;
  file_identity top = {};
  const bool top_known = identity_below(u, ".", &top);
  // Each directory on the name's way, then the name itself.
  for (const char* slash = name;; ++slash) {
    slash = strchr(slash, '/');
    const std::string part = slash ? std::string(name, slash) : std::string(name);
    file_identity part_identity;
    if (!identity_below(u, part.c_str(), &part_identity))
      return 0;  // nothing there, so nothing further down either
    if (lies_in_any(u, part, folders, top_known ? &top : nullptr))
      return 1;
    if (!slash)
      return 0;
  }
}

int file_manifest_updater_compare_entry(file_manifest_updater* u, const manifest_entry* record)
{
  const manifest_entry* entry = u->manifest.find_entry(record->name);
  if (entry && entry->size == record->size && strcmp(entry->hash, record->hash) == 0)
    return 0;
  if (u->verbose) {
    if (entry) {
      // Both hashes are outside text (the web host's list, the manifest
      // file) of up to 5999 characters.
      say(u, "Expected %8d, %s", record->size, vorn_log_quote(record->hash).text());
      say(u, "Previous %8d, %s - file '%s'", entry->size, vorn_log_quote(entry->hash).text(),
          vorn_log_quote(record->name).text());
    } else {
      say(u, "File '%s' missing, should update.", vorn_log_quote(record->name).text());
    }
  }
  return 1;
}

int file_manifest_updater_needs_update(file_manifest_updater* u, const manifest_entry* record)
{
  if (!file_manifest_updater_compare_entry(u, record))
    return 0;
  if (u->filter_callback)
    return u->filter_callback(record->name);
  return 1;
}

int file_manifest_updater_periodic_save(file_manifest_updater* u)
{
  int now = now_seconds();
  if (!u->dirty) {
    u->last_save_time = now;
    return 1;
  }
  if (now - u->last_save_time > VORN_UPDATER_SAVE_INTERVAL_SECONDS)
    return save_manifest(u, "Saving file manifest.");
  return 1;
}

int file_manifest_updater_final_save(file_manifest_updater* u)
{
  if (!u->dirty)
    return 1;
  return save_manifest(u, "Saving file manifest due to completion.");
}

int file_manifest_updater_run(file_manifest_updater* u, const char* host, const char* root, const char* list)
{
  if (!u->manifest_file_name) {
    updater_message_thunk(u, "No manifest filename set.");
    return VORN_UPDATE_NO_MANIFEST_NAME;
  }
  if (!u->temp_file_name) {
    updater_message_thunk(u, "No temporary download filename set.");
    return VORN_UPDATE_NO_TEMP_FILE;
  }
  if (!u->destination) {
    updater_message_thunk(u, "No destination path set to store downloaded files.");
    return VORN_UPDATE_NO_DESTINATION;
  }
  int lock = -1;
  if (u->take_lock) {
    lock = vorn_lock_file_open(u->lock_file_name);
    if (lock < 0) {
      updater_message_thunk(u, "Update already in progress, doing nothing.");
      return VORN_UPDATE_LOCKED;
    }
  }
  int result = run_with_lock_held(u, host, root, list);
  if (lock >= 0)
    vorn_lock_file_release(lock);
  return result;
}
