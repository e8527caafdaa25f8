/*
 * Splits numbered button data at line feeds; null data reads as empty, and a label is its first
 * line cut to BUTTON_LABEL_MAX characters.
 */
#include "numbered_button_data.h"

#include <algorithm>
#include <cstring>

namespace {

std::string first_line(const char* text)
{
  const char* end = std::strchr(text, '\n');
  const size_t n = end ? size_t(end - text) : std::strlen(text);
  return std::string(text, std::min<size_t>(n, BUTTON_LABEL_MAX));
}

}  // namespace

hint_button_data read_hint_button_data(const char* data)
{
  if (!data)
    data = "";
  hint_button_data read;
  read.label = first_line(data);
  const char* line_end = std::strchr(data, '\n');
  // Without a line feed the command stays empty.
  if (line_end)
    read.command = line_end + 1;
  return read;
}

std::string read_fkey_button_label(const char* data)
{
  if (!data)
    data = "";
  while (*data == '\n')
    ++data;
  return first_line(data);
}
