/*
 * Maps HTTP content-type codes to their media-type text and back through one shared table. Both
 * lookups are linear scans over its seven rows.
 */
#include "vorn_http_content_type.h"

#include <cstring>
#include <strings.h>

namespace {

struct content_type_row {
  int code;
  const char* name;
};

const content_type_row content_types[] = {
  {VORN_HTTP_TEXT_PLAIN, "text/plain"},
  {VORN_HTTP_TEXT_HTML, "text/html"},
  {VORN_HTTP_FORM_URLENCODED, "application/x-www-form-urlencoded"},
  {VORN_HTTP_XML, "application/xml"},
  {VORN_HTTP_RSS_XML, "application/rss+xml"},
  {VORN_HTTP_JSON, "application/json"},
  {VORN_HTTP_OCTET_STREAM, "application/octet-stream"},
};

}  // namespace

const char* vorn_http_content_type_name(int code)
{
  for (const content_type_row& row : content_types)
    if (row.code == code)
      return row.name;
  return "binary/unknown";
}

int vorn_http_content_type_code(const char* text)
{
  if (!text)
    return VORN_HTTP_UNKNOWN_TYPE;
  // Only the text before the first TAB, blank or ';' is compared, so parameters are ignored. For
  // example, "Application/JSON; charset=utf-8" gives length 16 and matches application/json.
  size_t length = strcspn(text, "\t ;");
  for (const content_type_row& row : content_types)
    if (strlen(row.name) == length && strncasecmp(row.name, text, length) == 0)
      return row.code;
  return VORN_HTTP_UNKNOWN_TYPE;
}
