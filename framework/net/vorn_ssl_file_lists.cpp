// Kept as plain vectors of names until the tagged-text records (extra_desc)
// of the foundation library are merged in; the interface stays the same.
#include "vorn_ssl_file_lists.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> lists[VORN_SSL_FILE_LIST_COUNT];

} // namespace

void vorn_ssl_file_list_append(int kind, const char* file)
{
  if (!file || kind < 0 || kind >= VORN_SSL_FILE_LIST_COUNT)
    return;
  lists[kind].push_back(file);
}

int vorn_ssl_file_list_each(int kind, int (*visit)(const char* file), const char** failed_file)
{
  if (kind < 0 || kind >= VORN_SSL_FILE_LIST_COUNT)
    return 1;
  for (const std::string& name : lists[kind]) {
    if (!visit(name.c_str())) {
      if (failed_file)
        *failed_file = name.c_str();
      return 0;
    }
  }
  return 1;
}

void vorn_ssl_file_lists_clear()
{
  for (std::vector<std::string>& list : lists)
    list.clear();
}
