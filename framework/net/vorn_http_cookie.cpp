// Cookies of the HTTP engine: the two lists, the "Cookie:" header reader and
// the "Set-Cookie:" writer.

#include "vorn_http_cookie.h"

#include "vorn_http_data_processor_oline.h"
#include "vorn_http_text.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_net_log.h"
#include "vorn_words.h"

#include <cstring>
#include <strings.h>

namespace {

// Shared by the four setters. NULL empties the field. A text needing more than size-1 bytes is
// refused with 0 and the field is left unchanged; for example, size 64 takes names of up to 63
// characters.
int store_field(char* field, int size, const char* text, const char* operation, bool secret)
{
  if (!text) {
    field[0] = 0;
    return 1;
  }
  if (strlen(text) > static_cast<size_t>(size - 1)) {
    // Cookie values are credentials more often than not: they stay out of
    // the log.
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_HTTP, "Error in vorn_http_cookie::%s - incoming string '%s' too long.",
                  operation, secret ? "(value hidden)" : vorn_log_quote(text).text());
    return 0;
  }
  strcpy(field, text);
  return 1;
}

// Both ';' and blank end a pair, so "a=1; b=2" yields a=1 and b=2, and a value holding a blank is
// split there.
bool is_pair_separator(char c) { return c == ';' || c == ' '; }

}  // namespace

int vorn_http_cookie::set_key(vorn_http_cookie* cookie, const char* name)
{
  return store_field(cookie->name, VORN_HTTP_COOKIE_NAME_SIZE, name, "set_key()", false);
}

int vorn_http_cookie::set_domain(vorn_http_cookie* cookie, const char* domain)
{
  return store_field(cookie->domain, VORN_HTTP_COOKIE_DOMAIN_SIZE, domain, "set_domain()", false);
}

int vorn_http_cookie::set_value(vorn_http_cookie* cookie, const char* value)
{
  return store_field(cookie->value, VORN_HTTP_COOKIE_VALUE_SIZE, value, "set_value()", true);
}

int vorn_http_cookie::set_cookie_prefix(vorn_http_data_processor_oline* engine, const char* prefix)
{
  return store_field(engine->cookie_prefix, VORN_HTTP_COOKIE_PREFIX_SIZE, prefix, "set_cookie_prefix()", false);
}

// On return *head is nullptr.
void vorn_http_cookie::free_list(vorn_http_cookie** head)
{
  while (*head) {
    vorn_http_cookie* next = (*head)->next;
    delete *head;
    *head = next;
  }
}

vorn_http_cookie* vorn_http_cookie::find(vorn_http_cookie* head, const char* name)
{
  for (vorn_http_cookie* cookie = head; cookie; cookie = cookie->next)
    if (word_eq_nocase(cookie->name, name))
      return cookie;
  return nullptr;
}

// Updates an existing cookie of that name in place, or else puts a new one at the head of the
// list. It returns secure rather than a success flag, and 0 when the name is refused. An over-long
// value or domain leaves the earlier text, or the empty default of a new cookie.
int vorn_http_data_processor_oline::add_or_update_cookie(vorn_http_cookie** list, const char* name, const char* value,
                                                         const char* domain, int max_age, int secure)
{
  vorn_http_cookie* cookie = vorn_http_cookie::find(*list, name);
  if (!cookie) {
    cookie = new vorn_http_cookie;
    // A name that does not fit would leave a cookie nobody can find.
    if (!vorn_http_cookie::set_key(cookie, name)) {
      delete cookie;
      return 0;
    }
    // New cookies go first, so append_set_cookie_headers emits them newest first.
    cookie->next = *list;
    *list = cookie;
  }
  vorn_http_cookie::set_value(cookie, value);
  vorn_http_cookie::set_domain(cookie, domain);
  cookie->max_age = max_age;
  cookie->secure = secure;
  return secure;
}

void vorn_http_data_processor_oline::add_outgoing_cookie(const char* name, const char* value, const char* domain,
                                                         int max_age, int secure)
{
  add_or_update_cookie(&outgoing_cookies, name, value, domain, max_age, secure);
}

void vorn_http_data_processor_oline::add_outgoing_cookie_domain(const char* name, const char* domain)
{
  // A domain-only cookie has an empty value, max_age 0 and no Secure flag.
  add_or_update_cookie(&outgoing_cookies, name, "", domain, 0, 0);
}

void vorn_http_data_processor_oline::add_incoming_cookie(const char* name, const char* value)
{
  add_or_update_cookie(&incoming_cookies, name, value, "", 0, 0);
}

const char* vorn_http_data_processor_oline::find_incoming_cookie(const char* name) const
{
  vorn_http_cookie* cookie = vorn_http_cookie::find(incoming_cookies, name);
  return cookie ? cookie->value : nullptr;
}

const char* vorn_http_data_processor_oline::find_outgoing_cookie(const char* name) const
{
  vorn_http_cookie* cookie = vorn_http_cookie::find(outgoing_cookies, name);
  return cookie ? cookie->value : nullptr;
}

void vorn_http_data_processor_oline::remove_incoming_cookie(const char* name)
{
  // Walking the links lets the head cookie be removed like any other. Only the first match goes.
  for (vorn_http_cookie** link = &incoming_cookies; *link; link = &(*link)->next) {
    if (word_eq_nocase((*link)->name, name)) {
      vorn_http_cookie* gone = *link;
      *link = gone->next;
      delete gone;
      return;
    }
  }
}

// Returns how many pairs ended up stored in the incoming list.
int vorn_http_data_processor_oline::parse_cookie_header(const char* text)
{
  if (!text)
    return 0;
  int taken = 0;
  size_t prefix_length = strlen(cookie_prefix);
  const char* p = text;
  for (;;) {
    while (is_pair_separator(*p))
      ++p;
    if (!*p)
      break;
    const char* pair_end = p;
    while (*pair_end && !is_pair_separator(*pair_end))
      ++pair_end;
    // The search stays inside this pair, so an '=' of a later pair is never taken. A pair with no
    // '=' gets an empty value.
    const char* equals = static_cast<const char*>(memchr(p, '=', pair_end - p));
    const char* name_end = equals ? equals : pair_end;
    char name[VORN_HTTP_LINE_SIZE];
    char value[VORN_HTTP_LINE_SIZE];
    int name_length = static_cast<int>(name_end - p);
    // Names and values longer than 5999 bytes are cut here. The setters then refuse names over 63
    // characters and values over 255.
    if (name_length > VORN_HTTP_LINE_SIZE - 1)
      name_length = VORN_HTTP_LINE_SIZE - 1;
    memcpy(name, p, name_length);
    name[name_length] = 0;
    value[0] = 0;
    if (equals) {
      int value_length = static_cast<int>(pair_end - equals - 1);
      if (value_length > VORN_HTTP_LINE_SIZE - 1)
        value_length = VORN_HTTP_LINE_SIZE - 1;
      memcpy(value, equals + 1, value_length);
      value[value_length] = 0;
    }
    p = pair_end;
    // With a prefix set, only names starting with it, in any case, are kept, and they are stored
    // without it. For example, prefix "app_" and pair "APP_id=7" store id = 7.
    if (prefix_length && strncasecmp(name, cookie_prefix, prefix_length) != 0)
      continue;
    const char* stored_name = name + (static_cast<size_t>(name_length) < prefix_length ? name_length : prefix_length);
    int known = vorn_http_cookie::find(incoming_cookies, stored_name) != nullptr;
    // The list is counted for every pair. A name already known is updated even when the list is
    // full.
    int count = 0;
    for (vorn_http_cookie* c = incoming_cookies; c; c = c->next)
      ++count;
    // Once the list is full, an unknown name ends the whole header, not just this pair.
    if (!known && count >= VORN_HTTP_MAX_INCOMING_COOKIES) {
      log_string("Error in vorn_http_data_processor_oline::parse_cookie_header(), too many cookies, rest ignored.",
                 VORN_LOG_ERROR, VORN_FAC_HTTP);
      break;
    }
    add_or_update_cookie(&incoming_cookies, stored_name, value, "", 0, 0);
    // A pair counts only if its cookie now exists, so a refused name is not counted.
    if (known || vorn_http_cookie::find(incoming_cookies, stored_name))
      ++taken;
  }
  return taken;
}

// Writes one Set-Cookie line per outgoing cookie, its name preceded by the engine's prefix. Each
// line always carries Path=/ and HttpOnly, and carries Secure only when the flag is set.
void vorn_http_data_processor_oline::append_set_cookie_headers(vorn_fixed_string& text) const
{
  for (const vorn_http_cookie* cookie = outgoing_cookies; cookie; cookie = cookie->next) {
    text.append("Set-Cookie: ");
    vorn_http_append_one_line(text, cookie_prefix);
    vorn_http_append_one_line(text, cookie->name);
    text.append("=");
    vorn_http_append_one_line(text, cookie->value);
    text.append("; Domain=");
    vorn_http_append_one_line(text, cookie->domain);
    text.append("; Path=/;");
    vorn_http_append_int(text, " Max-Age=%d;", cookie->max_age);
    text.append(" HttpOnly");
    if (cookie->secure)
      text.append("; Secure");
    text.append("\r\n");
  }
}
