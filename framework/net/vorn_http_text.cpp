/*
 * Stateless text helpers for the HTTP engine: a token character test, in-place list splitting,
 * bounded copies, appends that drop CR and LF, number formatting and the Host value.
 */
#include "vorn_http_text.h"

#include "vorn_http_port.h"
#include "vorn_text_utils.h"
#include "vorn_words.h"

#include <cstdio>
#include <cstring>

bool vorn_http_is_token_char(int c)
{
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return true;
  return c != 0 && strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// Splits by writing a NUL over the comma: " a , b" yields "a", then "b", then null. An empty list
// yields one empty element, then null.
char* vorn_http_next_list_element(char** cursor)
{
  char* element = *cursor;
  if (!element)
    return nullptr;
  char* comma = strchr(element, ',');
  if (comma)
    *comma = 0;
  *cursor = comma ? comma + 1 : nullptr;
  while (vorn_http_is_blank(*element))
    ++element;
  char* end = element + strlen(element);
  while (end > element && vorn_http_is_blank(end[-1]))
    *--end = 0;
  return element;
}

void vorn_http_copy_cut(char* dest, int size, const char* text) { copy_cut(dest, size, text); }

int vorn_http_copy_word(char* dest, int size, const char* text)
{
  int n = 0;
  if (text)
    while (!vorn_is_word_end(text[n]))
      ++n;
  int kept = n < size - 1 ? n : size - 1;
  if (kept > 0)
    memcpy(dest, text, kept);
  dest[kept] = 0;
  // The full length is returned so that a caller can see a cut: n > size - 1.
  return n;
}

void vorn_http_append_one_line(vorn_fixed_string& out, const char* text)
{
  if (!text)
    return;
  for (; *text; ++text) {
    if (*text == '\r' || *text == '\n')
      continue;
    // Once the buffer is full, the byte goes through append so that its overflow rule marks the
    // buffer, and copying stops.
    if (out.length >= VORN_FIXED_STRING_SIZE - 1) {
      // Same overflow rule as a text append: mark the buffer full.
      char rest[2] = {*text, 0};
      out.append(rest);
      return;
    }
    out.append_char(*text);
  }
}

void vorn_http_append_int(vorn_fixed_string& out, const char* format, int value)
{
  char number[32];
  // format must take exactly one int; the result is cut to 31 characters.
  snprintf(number, sizeof number, format, value);
  out.append(number);
}

void vorn_http_append_host_field(vorn_fixed_string& out, const char* host, int port, int tls)
{
  vorn_http_append_one_line(out, host);
  // Port 8080 gives "host:8080". Port 443 without TLS is still written, as "host:443".
  if (port != (tls ? VORN_HTTPS_DEFAULT_PORT : VORN_HTTP_DEFAULT_PORT))
    vorn_http_append_int(out, ":%d", port);
}

void vorn_http_commas_to_blanks(char* text)
{
  for (; *text; ++text)
    if (*text == ',' || *text == ';')
      *text = ' ';
}
