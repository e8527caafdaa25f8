/*
 * Classifies a path with lstat, so a symbolic link is reported as a link rather than as what it
 * points at, and pairs each kind with fixed words for log lines. A failing lstat counts as nothing
 * when errno is ENOENT or ENOTDIR (the name, or a directory on its way, is absent) and as unknown
 * for any other error.
 */
#include "vorn_what_is_at.h"

#include <errno.h>
#include <sys/stat.h>

namespace {

vorn_what_is_at described(vorn_path_kind kind)
{
  switch (kind) {
  case VORN_PATH_NOTHING:
    return {kind, "nothing"};
  case VORN_PATH_UNKNOWN:
    return {kind, "something that cannot be looked at"};
  case VORN_PATH_REGULAR_FILE:
    return {kind, "a regular file"};
  case VORN_PATH_DIRECTORY:
    return {kind, "a directory"};
  case VORN_PATH_LINK:
    return {kind, "a link"};
  case VORN_PATH_FIFO:
    return {kind, "a FIFO"};
  case VORN_PATH_SOCKET:
    return {kind, "a socket"};
  case VORN_PATH_DEVICE:
    return {kind, "a device"};
  }
  // Reached only for a value outside the enum; it falls back to unknown with the matching words.
  return {VORN_PATH_UNKNOWN, "something that cannot be looked at"};
}

}  // namespace

vorn_what_is_at vorn_look_at_path(const char* path)
{
  struct stat st;
  if (!path)
    return described(VORN_PATH_NOTHING);
  if (lstat(path, &st) != 0)
    return described(errno == ENOENT || errno == ENOTDIR ? VORN_PATH_NOTHING : VORN_PATH_UNKNOWN);
  if (S_ISLNK(st.st_mode))
    return described(VORN_PATH_LINK);
  if (S_ISDIR(st.st_mode))
    return described(VORN_PATH_DIRECTORY);
  if (S_ISREG(st.st_mode))
    return described(VORN_PATH_REGULAR_FILE);
  if (S_ISFIFO(st.st_mode))
    return described(VORN_PATH_FIFO);
  if (S_ISSOCK(st.st_mode))
    return described(VORN_PATH_SOCKET);
  // Any type lstat reports that is not a link, directory, regular file, FIFO or socket is called a
  // device.
  return described(VORN_PATH_DEVICE);
}
