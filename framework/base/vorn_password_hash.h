#pragma once
// The stored form of a password, the full hash "VV:LL:salt:hash": version
// "00", LL the number of hash characters as two hex digits, and the first LL
// hex characters of SHA-256 of "LL:salt:password". The h1 header is the full
// hash without its last ":" and hash. No shared state; any thread.

#include "vorn_fixed_string.h"

// Appends "00:20:" + salt + ":" + 32 hex characters.
void vorn_password_make_hash(vorn_fixed_string* out, const char* salt, const char* password);
// 1 when password fits the reference full hash.
int vorn_check_password_hash(const char* reference, const char* password);
// Appends the final hash belonging to h1 and password; 1 on success.
int vorn_password_regenerate_final_hash_from_h1(vorn_fixed_string* out, const char* h1, const char* password);
// Appends the text before the last ':'; 1 on success.
int vorn_password_extract_h1_header(vorn_fixed_string* out, const char* full_hash);
// Appends the text after the last ':'; 1 when that text is not empty.
int vorn_password_extract_final_hash(vorn_fixed_string* out, const char* full_hash);
// 0 for passwords under 6 characters and for common ones; else 1.
int vorn_password_is_acceptable(const char* password);

// 1 when both texts are given and equal. The time taken does not depend on
// where they differ (only on their lengths): for comparing hashes and proofs.
int vorn_hash_texts_equal(const char* a, const char* b);
// Overwrites a buffer in a way the compiler may not drop as a dead store.
void vorn_wipe(void* data, unsigned long length);
