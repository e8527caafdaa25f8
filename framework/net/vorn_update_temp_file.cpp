#include "vorn_update_temp_file.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>

namespace {

// The one spelling of the name: both the maker's template and the
// recogniser come from these two, so neither can change alone.
const char name_prefix[] = ".update-";
enum { RANDOM_LENGTH = 6 };  // mkstemp fills exactly six 'X'

bool is_letter_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

int vorn_update_temp_file_beside(const char* target, vorn_fixed_string& temporary)
{
  temporary.clear();
  if (!target)
    return -1;
  const char* slash = strrchr(target, '/');
  if (slash)
    for (const char* p = target; p <= slash; ++p)
      temporary.append_char(*p);
  temporary.append(name_prefix);
  for (int i = 0; i < RANDOM_LENGTH; ++i)
    temporary.append_char('X');
  if (temporary.length >= VORN_FIXED_STRING_SIZE - 2)
    return -1;
  return mkostemp(temporary.text, O_CLOEXEC);
}

bool vorn_update_temp_file_is_own_name(const char* leaf)
{
  const size_t prefix_length = sizeof name_prefix - 1;
  if (!leaf || strncmp(leaf, name_prefix, prefix_length) != 0 || strlen(leaf) != prefix_length + RANDOM_LENGTH)
    return false;
  for (const char* p = leaf + prefix_length; *p; ++p)
    if (!is_letter_or_digit(*p))
      return false;
  return true;
}
