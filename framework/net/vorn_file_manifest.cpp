#include "vorn_file_manifest.h"

#include "vorn_atomic_file_save.h"
#include "vorn_file_system.h"
#include "vorn_keep_aside.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_net_log.h"
#include "vorn_string_hash.h"
#include "vorn_tagged_file_readers.h"
#include "vorn_update_temp_file.h"
#include "vorn_what_is_at.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// The longest line the manifest can hold: a list line keeps at most 5999
// characters of hash and name, and the size is written in at least ten. A
// line reader this wide reads back every record that save_file writes.
enum { MANIFEST_LINE_SIZE = 8192 };

uint32_t entry_hash(const void* item) { return vorn_string_hash(static_cast<const manifest_entry*>(item)->name); }
uint32_t key_hash(const void* key) { return vorn_string_hash(static_cast<const char*>(key)); }
int entry_matches(const void* item, const void* key)
{
  return strcmp(static_cast<const manifest_entry*>(item)->name, static_cast<const char*>(key)) == 0;
}

const char* const manifest_header = "# This is an automatically generated file - do not modify\n"
                                    "# It contains a list of the files currently managed by the\n"
                                    "# updater.  Changing or deleting it may cause your next\n"
                                    "# update to download far more things than it needs.\n"
                                    "\n";

}  // namespace

zod_file_manifest::zod_file_manifest() : table(entry_hash, key_hash, entry_matches) {}

void zod_file_manifest::free_entries()
{
  table.remove_all();
  manifest_entry_free_list(&head);
  not_read_whole.clear();
}

int zod_file_manifest::load_file(const char* path)
{
  // save_file leaves a regular file at path itself: a link (whatever it
  // leads to), a FIFO, a directory or a file that cannot be read is not the
  // updater's own manifest, and is not read.
  const vorn_path_kind kind = vorn_look_at_path(path).kind;
  FILE* file = kind == VORN_PATH_LINK ? nullptr : vorn_fopen_regular_file(path);
  if (!file) {
    if (kind != VORN_PATH_NOTHING)
      not_read_whole = path;
    return -1;
  }
  manifest_entry** tail = &head;
  while (*tail)
    tail = &(*tail)->next;
  std::unique_ptr<char[]> line(new char[MANIFEST_LINE_SIZE]);
  int count = 0;
  int result = 0;
  for (int stored; (stored = fget_line(file, line.get(), MANIFEST_LINE_SIZE)) > 0;) {
    // save_file ends every line and writes none too long for this reader:
    // a line the file's end cuts, or one that fills the reader (its tail
    // dropped), was cut, and its record may name another file.
    if (feof(file) || stored >= MANIFEST_LINE_SIZE) {
      vorn_net_logf(VORN_LOG_FAILURE, VORN_FAC_UPDATER, "The file manifest '%s' holds a cut line '%s'.",
                    vorn_log_quote(path).text(), vorn_log_quote(line.get()).text());
      result = -1;
      break;
    }
    manifest_entry* entry = nullptr;
    int parsed = parse_manifest_line(line.get(), "file manifest", &entry);
    if (parsed == MANIFEST_LINE_BAD) {
      result = -1;
      break;
    }
    if (parsed == MANIFEST_LINE_EMPTY)
      continue;
    if (find_entry(entry->name)) {
      // A name listed twice would leave an entry the table cannot reach.
      // save_file never writes one twice: the second record is dropped,
      // and the file was not read whole.
      vorn_net_logf(VORN_LOG_FAILURE, VORN_FAC_UPDATER,
                    "The file manifest '%s' lists '%s' a second time; the first record is used.",
                    vorn_log_quote(path).text(), vorn_log_quote(entry->name).text());
      manifest_entry_free(entry);
      not_read_whole = path;
      continue;
    }
    *tail = entry;
    tail = &entry->next;
    table.add(entry);
    ++count;
  }
  fclose(file);
  if (result < 0)
    not_read_whole = path;
  return result < 0 ? -1 : count;
}

manifest_entry* zod_file_manifest::find_entry(const char* name) const
{
  return static_cast<manifest_entry*>(table.find(name));
}

void zod_file_manifest::add_entry(const char* name, const char* hash, int32_t size)
{
  manifest_entry* entry = find_entry(name);
  if (entry) {
    char* new_hash = strdup(hash);
    if (new_hash) {
      free(entry->hash);
      entry->hash = new_hash;
    }
    entry->size = size;
    return;
  }
  entry = manifest_entry_new(name, hash, size);
  entry->next = head;
  head = entry;
  table.add(entry);
}

void zod_file_manifest::remove_entry(const char* name)
{
  for (manifest_entry** link = &head; *link; link = &(*link)->next) {
    manifest_entry* entry = *link;
    if (strcmp(entry->name, name) == 0) {
      *link = entry->next;
      table.remove(entry);
      manifest_entry_free(entry);
      return;
    }
  }
}

int zod_file_manifest::drop_missing_files(const char* destination)
{
  int kept = 0;
  for (manifest_entry** link = &head; *link;) {
    manifest_entry* entry = *link;
    vorn_fixed_string path;
    path.append(destination);
    path.append("/");
    path.append(entry->name);
    vorn_file_info info;
    if (!path.overflowed() && vorn_filename_get_file_info(path.text, &info) && info.is_regular_file &&
        info.size == entry->size) {
      ++kept;
      link = &entry->next;
      continue;
    }
    *link = entry->next;
    table.remove(entry);
    manifest_entry_free(entry);
  }
  return kept;
}

int zod_file_manifest::save_file(const char* path)
{
  if (!not_read_whole.empty() && not_read_whole == path &&
      vorn_look_at_path(path).kind != VORN_PATH_NOTHING) {
    std::string kept, why_not;
    if (!vorn_keep_file_aside(path, kept, why_not)) {
      vorn_net_logf(VORN_LOG_FAILURE, VORN_FAC_UPDATER,
                    "Unable to keep the file manifest '%s' that could not be read whole (%s); not replacing it.",
                    vorn_log_quote(path).text(), why_not.c_str());
      return 0;
    }
    vorn_net_logf(VORN_LOG_FAILURE, VORN_FAC_UPDATER,
                  "The file manifest '%s' could not be read whole; kept it as '%s' before saving.",
                  vorn_log_quote(path).text(), vorn_log_quote(kept.c_str()).text());
  }
  not_read_whole.clear();
  // A fresh file beside the manifest, renamed onto it: whatever stands at
  // the manifest's name (a link someone planted, say) is replaced, never
  // written through, and a crash never leaves a cut manifest.
  vorn_fixed_string temporary;
  const int fd = vorn_update_temp_file_beside(path, temporary);
  atomic_file_save out(path, fd, temporary.text);
  FILE* file = out.stream();
  if (!file) {
    vorn_net_logf(VORN_LOG_FAILURE, VORN_FAC_UPDATER,
                  "Error in zod_file_manifest::save_file() - unable to save file '%s'.", path);
    return 0;
  }
  bool written = fputs(manifest_header, file) >= 0;
  for (const manifest_entry* entry = head; entry && written; entry = entry->next) {
    int hash_length = static_cast<int>(strlen(entry->hash));
    if (hash_length < 20) {
      // The name is the web host's: quoted, not copied whole. log_string
      // ends the line itself.
      vorn_net_logf(VORN_LOG_DATA_WARNING, VORN_FAC_UPDATER,
                    "Error in zod_file_manifest::save_file(), file '%s' had short hash len of %d.",
                    vorn_log_quote(entry->name).text(), hash_length);
    }
    written = fprintf(file, "%s %10d %s\n", entry->hash, static_cast<int>(entry->size), entry->name) > 0;
  }
  if (!written || !out.commit()) {
    vorn_net_logf(VORN_LOG_FAILURE, VORN_FAC_UPDATER,
                  "Error in zod_file_manifest::save_file() - unable to save file '%s'.", path);
    return 0;
  }
  return 1;
}
