#pragma once
// The content types the HTTP engine names in its messages, as small codes.
// Pure functions; any thread.

enum vorn_http_content_type {
  VORN_HTTP_TEXT_PLAIN = 1,
  VORN_HTTP_TEXT_HTML = 2,
  VORN_HTTP_FORM_URLENCODED = 10,
  VORN_HTTP_XML = 11,
  VORN_HTTP_RSS_XML = 12,
  VORN_HTTP_JSON = 13,
  VORN_HTTP_OCTET_STREAM = 14,
  VORN_HTTP_UNKNOWN_TYPE = 99,
};

// The text of a code; "binary/unknown" for any code not in the table.
const char* vorn_http_content_type_name(int code);
// The code of a text, matched by its first part only (up to the end, a TAB,
// a blank or ';'), without regard to case; 99 when nothing matches.
int vorn_http_content_type_code(const char* text);
