#pragma once
// One HTTP cookie, kept in the incoming or outgoing list of an HTTP engine.
// A cookie belongs to the list (and so to the engine) that holds it, and to
// the engine's thread.

class vorn_http_data_processor_oline;

enum {
  VORN_HTTP_COOKIE_NAME_SIZE = 64,
  VORN_HTTP_COOKIE_DOMAIN_SIZE = 64,
  VORN_HTTP_COOKIE_VALUE_SIZE = 256,
  VORN_HTTP_COOKIE_PREFIX_SIZE = 32,
};

struct vorn_http_cookie {
  vorn_http_cookie* next = nullptr;
  int secure = 0;
  int max_age = 0;
  char name[VORN_HTTP_COOKIE_NAME_SIZE] = {};
  char domain[VORN_HTTP_COOKIE_DOMAIN_SIZE] = {};
  char value[VORN_HTTP_COOKIE_VALUE_SIZE] = {};

  // Each stores its text (NULL empties the field) and returns 1, or refuses
  // a text too long for the field with 0 and a log line, keeping the old one.
  static int set_key(vorn_http_cookie* cookie, const char* name);
  static int set_domain(vorn_http_cookie* cookie, const char* domain);
  static int set_value(vorn_http_cookie* cookie, const char* value);
  // The engine's name prefix (at most 31 characters); NULL empties it.
  static int set_cookie_prefix(vorn_http_data_processor_oline* engine, const char* prefix);

  // Frees every cookie of the list and empties its head.
  static void free_list(vorn_http_cookie** head);
  // The first cookie whose name equals name as a word, case folded; or NULL.
  static vorn_http_cookie* find(vorn_http_cookie* head, const char* name);
};
