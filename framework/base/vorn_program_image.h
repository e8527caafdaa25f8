#pragma once
// Starting another program image: as a detached child, or in place of the
// running program. GUI thread.

// 1 when the image cannot be opened or holds fewer than 100 bytes.
int vorn_is_boot_file_bad(const char* path);
// Starts the image in a new session; 1 in the parent after a successful fork.
int vorn_fork_exec(const char* path, char* const argv[]);
// Replaces the running program by the image; returns only on failure.
void vorn_boot_exec(const char* path, char* const argv[]);
