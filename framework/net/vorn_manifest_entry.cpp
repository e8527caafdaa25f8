/*
 * Parses file-list lines into heap manifest_entry records and keeps exclude lists as singly linked
 * chains of the same records. parse_manifest_line splits a line into hash, size and name, and logs
 * and rejects malformed lines. load_exclude_list_file appends one name-only entry per line, and
 * exclude_list_contains searches them by exact name.
 */
#include "vorn_manifest_entry.h"

#include "vorn_file_system.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_null_safe_string.h"
#include "vorn_net_log.h"
#include "vorn_tagged_file_readers.h"
#include "vorn_whole_number.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Exclude-list lines keep their first 1023 characters.
enum { EXCLUDE_LINE_SIZE = 1024 };

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_word(char c) { return c == 0 || c == ' ' || c == '\t' || c == '\n'; }
bool is_hash_char(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Returns MANIFEST_LINE_BAD so that each refusal in the parser is a single return statement.
int bad_line(const char* source, const char* ending, const char* line)
{
  // The line is the web host's: quoted, not copied whole, and on the line
  // of the refusal, so it can never stand in the log as a line of its own.
  vorn_net_logf(VORN_LOG_FAILURE, VORN_FAC_UPDATER, "Syntax error in %s%s %s", source, ending,
                vorn_log_quote(line).text());
  return MANIFEST_LINE_BAD;
}

}  // namespace

manifest_entry* manifest_entry_new(const char* name, const char* hash, int32_t size)
{
  manifest_entry* entry = new manifest_entry;
  entry->name = strdup_or_null(name);
  entry->hash = strdup_or_null(hash);
  entry->size = size;
  entry->next = nullptr;
  return entry;
}

void manifest_entry_free(manifest_entry* entry)
{
  if (!entry)
    return;
  free_and_clear(&entry->name);
  free_and_clear(&entry->hash);
  delete entry;
}

void manifest_entry_free_list(manifest_entry** head)
{
  // Leaves *head null at the end, so the list can be reused or freed again.
  while (*head) {
    manifest_entry* next = (*head)->next;
    manifest_entry_free(*head);
    *head = next;
  }
}

int parse_manifest_line(const char* line, const char* source, manifest_entry** out)
{
  *out = nullptr;
  const char* p = line;
  while (is_blank(*p))
    ++p;
  if (!*p || *p == '#')
    return MANIFEST_LINE_EMPTY;
  // Only the first ten characters must be lower-case hex; a shorter line fails on its terminator,
  // which is not a hash character.
  for (int i = 0; i < 10; ++i)
    if (!is_hash_char(p[i]))
      return bad_line(source, " - bad or missing hash field for line:", line);
  const char* hash_end = p;
  // The hash word then runs to the next blank, so characters after the tenth are taken as they
  // are.
  while (!ends_word(*hash_end))
    ++hash_end;
  const char* size_word = hash_end;
  while (is_blank(*size_word))
    ++size_word;
  const char* name = size_word;
  while (!ends_word(*name))
    ++name;
  // The size is digits read whole: "10abc", "+10" or "-5" is no size, and
  // neither is one no int holds (no real file's).
  const std::string size_text(size_word, static_cast<size_t>(name - size_word));
  int size = 0;
  // The first character must be a digit, so "+10" and "-5" fail before the parser is asked.
  if (!(*size_word >= '0' && *size_word <= '9') || !vorn_parse_whole_int(size_text.c_str(), &size))
    return bad_line(source, " - bad or missing file size for line:", line);
  while (is_blank(*name))
    ++name;
  if (!*name)
    return bad_line(source, " - missing file name for line:", line);

  int hash_length = static_cast<int>(hash_end - p);
  // A hash longer than 5999 characters is cut to its first 5999.
  if (hash_length > 5999)
    hash_length = 5999;
  char* hash = static_cast<char*>(malloc(hash_length + 1));
  if (!hash)
    return bad_line(source, " - bad or missing hash field for line:", line);
  memcpy(hash, p, hash_length);
  hash[hash_length] = 0;
  // The hash is passed as null and the already allocated copy is then attached, so it is not
  // copied a second time.
  manifest_entry* entry = manifest_entry_new(name, nullptr, static_cast<int32_t>(size));
  entry->hash = hash;
  *out = entry;
  return MANIFEST_LINE_RECORD;
}

int load_exclude_list_file(exclude_list* list, const char* path)
{
  FILE* file = vorn_fopen_regular_file(path);
  if (!file)
    return -1;
  // Walks to the end so that new names follow any already loaded, keeping file order across
  // several files.
  manifest_entry** tail = &list->head;
  while (*tail)
    tail = &(*tail)->next;
  int count = 0;
  char line[EXCLUDE_LINE_SIZE];
  while (fget_line(file, line, sizeof line) > 0) {
    const char* rest = line;
    while (is_blank(*rest))
      ++rest;
    if (!*rest || *rest == '#')
      continue;
    *tail = manifest_entry_new(rest, nullptr, 0);
    tail = &(*tail)->next;
    ++count;
  }
  fclose(file);
  return count;
}

int exclude_list_contains(const exclude_list* list, const char* name)
{
  for (const manifest_entry* entry = list->head; entry; entry = entry->next)
    if (strcmp(entry->name, name) == 0)
      return 1;
  return 0;
}
