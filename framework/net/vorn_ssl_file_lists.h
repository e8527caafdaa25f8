#pragma once
// The four lists of certificate and key file names that init_ssl loads.
// Main thread only, filled before init_ssl.

enum vorn_ssl_file_list_kind {
  VORN_SSL_SERVER_CERTIFICATES,
  VORN_SSL_SERVER_PRIVATE_KEYS,
  VORN_SSL_CERTIFICATE_CHAINS,
  VORN_SSL_EXTRA_CERTIFICATE_CHAINS,
  VORN_SSL_FILE_LIST_COUNT,
};

// Appends a copy of the name (null is ignored).
void vorn_ssl_file_list_append(int kind, const char* file);
// Calls visit for each name in order until it returns 0; returns 0 then
// (with *failed_file set to that name), else 1.
int vorn_ssl_file_list_each(int kind, int (*visit)(const char* file), const char** failed_file);
void vorn_ssl_file_lists_clear();
