#pragma once
// Duplicating and freeing NUL-terminated texts where either side may be NULL.
// Texts come from malloc and go back with free. No shared state.

// A heap copy of s, or NULL for NULL.
char* strdup_or_null(const char* s);
// Frees *p and sets it to NULL; does nothing when p or *p is NULL.
void free_and_clear(char** p);
// The same operation under the name that the client's field code uses.
void free_string_field(char** p);
