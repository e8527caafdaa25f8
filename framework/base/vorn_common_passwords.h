#pragma once
// The built-in list of passwords too common to accept. Read-only after
// start; any thread may read it.

enum { VORN_COMMON_PASSWORD_COUNT = 116 };

extern const char* const vorn_common_passwords[VORN_COMMON_PASSWORD_COUNT];

// 1 when password is exactly (case counts) one of the list's entries.
int vorn_is_common_password(const char* password);
