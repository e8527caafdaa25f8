#pragma once
// The local manifest: what the updater has installed, as a list of entries
// in file order (new ones at the front) and a hash table over the same
// entries keyed by name. The manifest owns its entries.
// Belongs to the thread that runs its updater.

#include "vorn_manifest_entry.h"
#include "vorn_void_pointer_hash_table.h"

#include <string>

class zod_file_manifest {
public:
  manifest_entry* head = nullptr;
  vorn_void_pointer_hash_table table;

  zod_file_manifest();
  ~zod_file_manifest() { free_entries(); }
  zod_file_manifest(const zod_file_manifest&) = delete;
  zod_file_manifest& operator=(const zod_file_manifest&) = delete;

  // Appends the records of a manifest file; their number, or -1 when no
  // regular file stands at path itself (a link is not followed), or a line
  // is bad or cut by the file's end (the entries before it stay). A second
  // record of a name is dropped. Something at path that was not read whole
  // is kept aside (as "<path>.bad") by the first save_file that replaces it.
  int load_file(const char* path);
  manifest_entry* find_entry(const char* name) const;
  // A new entry at the front, or the existing one given the new hash and size.
  void add_entry(const char* name, const char* hash, int32_t size);
  // Drops the entry of that name, if there is one.
  void remove_entry(const char* name);
  // Drops every entry whose file under destination is not a regular file of
  // the listed size; the number left.
  int drop_missing_files(const char* destination);
  // Writes the whole manifest to a temporary file beside path and renames
  // it over path, so a crash never leaves a cut manifest; 1 when saved. 0,
  // with path untouched, when a file not read whole could not be kept aside.
  int save_file(const char* path);
  int count() const { return table.count(); }
  void free_entries();

private:
  // The path of the file load_file found but could not read whole, until
  // a save keeps it aside.
  std::string not_read_whole;
};
