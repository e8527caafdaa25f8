// Each list is a chain of extra_desc records whose s text holds the file
// name, appended at the end.
#include "vorn_ssl_file_lists.h"

#include "vorn_extra_desc.h"
#include "vorn_null_safe_string.h"

namespace {

// One list head per vorn_ssl_file_list_kind value; null means the list is empty.
extra_desc* lists[VORN_SSL_FILE_LIST_COUNT];

void append_string_list(extra_desc** list, const char* text)
{
  extra_desc* record = extra_desc_alloc();
  // When strdup_or_null yields null, the record is still appended; vorn_ssl_file_list_each skips
  // such records.
  record->s = strdup_or_null(text);
  extra_desc_append(list, record);
}

} // namespace

void vorn_ssl_file_list_append(int kind, const char* file)
{
  if (!file || kind < 0 || kind >= VORN_SSL_FILE_LIST_COUNT)
    return;
  append_string_list(&lists[kind], file);
}

int vorn_ssl_file_list_each(int kind, int (*visit)(const char* file), const char** failed_file)
{
  // An unknown kind has nothing to visit and counts as success, leaving *failed_file untouched.
  if (kind < 0 || kind >= VORN_SSL_FILE_LIST_COUNT)
    return 1;
  for (const extra_desc* record = lists[kind]; record; record = record->next) {
    if (!record->s)
      continue;
    if (!visit(record->s)) {
      if (failed_file)
        *failed_file = record->s;
      return 0;
    }
  }
  return 1;
}

void vorn_ssl_file_lists_clear()
{
  for (extra_desc*& list : lists)
    extra_desc_free_list(&list);
}
