#pragma once
// Small file-system operations: directories, file information, a test that a
// directory takes new files. They use only their own buffers, the global
// random generator and the log, so any thread may call them.

#include "vorn_fixed_string.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct vorn_file_info {
  int is_directory;
  int is_regular_file;
  int64_t size;
  int64_t modified;  // seconds since the epoch
};

char* vorn_getcwd(char* buffer, int size);
int vorn_chdir(const char* path);
int vorn_unlink(const char* path);
int vorn_file_exists(const char* path);
int vorn_is_directory(const char* path);
// A directory that is no link (trailing separators ignored): the client's
// own directories under its configuration directory must be real ones, or
// what it writes there would land wherever a planted link points.
int vorn_is_real_directory(const char* path);
int vorn_is_regular_file(const char* path);
// 1 with the record filled; 0 when the path cannot be examined.
int vorn_filename_get_file_info(const char* path, vorn_file_info* out);
// What the link at path points to, as it is written in the link; false
// (errno set) when path is no link or the text does not fit 4095 bytes.
bool vorn_read_link(const char* path, std::string* target);

// Creates every directory named by a prefix of path that ends before a
// separator ('/' or '\'): a/b/c creates a and a/b, a/b/c/ all three.
// On failure the prefix that failed is appended to failed_path (when given).
int vorn_recursive_mkdir(const char* path, int mode, vorn_fixed_string* failed_path);
// Makes sure path is a directory in which a file can be created: creates it
// (and its parents) with mode, then creates and removes a probe file. On
// failure errno says why (the failed call's own error).
int vorn_create_and_check_writeable_directory(const char* path, int mode, vorn_fixed_string* error);
// The same for a directory that must be no link (vorn_is_real_directory):
// one found there fails before anything is written into it.
int vorn_create_and_check_real_directory(const char* path, int mode);
// Opens path for reading only when it is a regular file (following links),
// without ever waiting: a FIFO or a device at its name is refused at once.
// NULL with errno set (EINVAL: there, but not a regular file).
FILE* vorn_fopen_regular_file(const char* path);
// The descriptor form of the same rule, for writers and lock files too:
// openat(directory_fd, path, flags, mode) that never waits (a FIFO with or
// without a process at its other end, a device) and keeps the descriptor
// only when it is a regular file; the descriptor returned blocks as usual
// unless flags ask for O_NONBLOCK. -1 with errno set (EINVAL: there, but
// not a regular file). A terminal at the name never becomes the process's
// controlling terminal. Nothing but system calls, so a signal handler may
// call it.
int vorn_open_regular_file_at(int directory_fd, const char* path, int flags, int mode);
