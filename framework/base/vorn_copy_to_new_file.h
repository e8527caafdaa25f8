#pragma once
// A copy of a regular file under a new name, for a file system that cannot
// give a file a second name (no hard links: FAT, exFAT, some network
// mounts). The copy is whole and on the disk before the call returns, so
// that the original may then be replaced; what already holds the new name is
// never replaced, and a copy that fails part-way is removed, so that nothing
// half-written is ever found there. No state: any thread.

// True when to is now a complete copy of the regular file at from (a link
// at from is not followed), made with mode 0600. False with errno set, and
// nothing made at to.
bool vorn_copy_to_new_file(const char* from, const char* to);
