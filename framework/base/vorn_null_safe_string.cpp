/*
 * Thin NULL guards around strdup and free; free_string_field only forwards to free_and_clear.
 */
#include "vorn_null_safe_string.h"

#include <cstdlib>
#include <cstring>

char* strdup_or_null(const char* s) { return s ? strdup(s) : nullptr; }

void free_and_clear(char** p)
{
  if (p && *p) {
    free(*p);
    *p = nullptr;
  }
}

void free_string_field(char** p) { free_and_clear(p); }
