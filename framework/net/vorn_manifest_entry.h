#pragma once
// One line of a file list: a hash text, a size and a relative path. Used for
// the remote list, the local manifest and the exclude list (names only).
// Entries are heap records; whoever holds the list they are on owns them.
// Any thread, on lists it owns.

#include <cstdint>

struct manifest_entry {
  char* name;
  char* hash;  // null in exclude entries
  int32_t size;
  manifest_entry* next;
};

// A new entry with copies of name and hash (hash may be null).
manifest_entry* manifest_entry_new(const char* name, const char* hash, int32_t size);
void manifest_entry_free(manifest_entry* entry);
void manifest_entry_free_list(manifest_entry** head);

// Results of parse_manifest_line.
enum {
  MANIFEST_LINE_BAD = -1,
  MANIFEST_LINE_EMPTY = 0,  // blank or comment: no record
  MANIFEST_LINE_RECORD = 1,
};

// Parses "hash size name": a hash of at least 10 lower-case hex characters,
// a size in decimal digits, and a name running to the end of the line. A bad
// line is logged, quoted, on one line naming source. A record comes back in
// *out.
int parse_manifest_line(const char* line, const char* source, manifest_entry** out);

// The names never updated, in file order.
struct exclude_list {
  manifest_entry* head = nullptr;

  exclude_list() = default;
  ~exclude_list() { manifest_entry_free_list(&head); }
  exclude_list(const exclude_list&) = delete;
  exclude_list& operator=(const exclude_list&) = delete;
};

// Appends one name per line (blank and "#" lines skipped, leading blanks
// dropped); the number of names, or -1 when the file cannot be opened.
int load_exclude_list_file(exclude_list* list, const char* path);
int exclude_list_contains(const exclude_list* list, const char* name);
