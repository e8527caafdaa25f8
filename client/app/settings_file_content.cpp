/*
 * Tells what stands at a settings file's name without following a link there. lstat picks the
 * case: a missing name, a link known by its target text, a regular file known by a digest of its
 * bytes, or anything else known by device, inode, type, size and modification time. An open file
 * is digested up to the size bound and falls back to fstat numbers past it.
 * same_settings_file_content compares kinds first, so a name that changed kind between two looks
 * is always a change.
 */
#include "settings_file_content.h"

#include "config_file_size_bound.h"
#include "vorn_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Fills only the fields used for OTHER. bytes keeps its default, which the comparison never reads
// for this kind.
settings_file_content known_by_number(const struct stat& st)
{
  settings_file_content content;
  content.kind = settings_file_content::OTHER;
  content.device = st.st_dev;
  content.inode = st.st_ino;
  content.type = st.st_mode & S_IFMT;
  content.size = st.st_size;
  content.modified = st.st_mtim;
  return content;
}

// A link by the text it holds; by its number when that cannot be read.
settings_file_content link_at(const std::string& path, const struct stat& st)
{
  std::string target;
  if (!vorn_read_link(path.c_str(), &target))
    return known_by_number(st);
  settings_file_content content;
  content.kind = settings_file_content::LINK;
  content.bytes = vorn_digest_of(target.data(), target.size());
  return content;
}

// A regular file by its bytes, opened without following a link that took
// its place meanwhile; by its number when it cannot be read within the
// bound.
settings_file_content regular_file_at(const std::string& path, const struct stat& st)
{
  const int fd = vorn_open_regular_file_at(AT_FDCWD, path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
  // When the open fails, the stat taken by lstat describes the name instead, so it is still
  // recorded, as OTHER.
  if (fd < 0)
    return known_by_number(st);
  settings_file_content content = settings_file_content_of_open_file(fd);
  close(fd);
  return content;
}

}  // namespace

bool same_settings_file_content(const settings_file_content& a, const settings_file_content& b)
{
  if (a.kind != b.kind)
    return false;
  switch (a.kind) {
  case settings_file_content::NOTHING:
    return true;
  case settings_file_content::UNKNOWN:
    return false;
  case settings_file_content::BYTES:
  case settings_file_content::LINK:
    return a.bytes == b.bytes;
  case settings_file_content::OTHER:
    break;
  }
  // For OTHER every field must match, nanoseconds included. A touch that only moves the time is
  // therefore a change here, unlike for a file known by its bytes.
  return a.device == b.device && a.inode == b.inode && a.type == b.type && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

settings_file_content settings_file_content_at(const std::string& path)
{
  settings_file_content content;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    // Only ENOENT means nothing is there. A permission or any other lstat error gives UNKNOWN,
    // which never compares equal.
    content.kind = errno == ENOENT ? settings_file_content::NOTHING : settings_file_content::UNKNOWN;
    return content;
  }
  if (S_ISLNK(st.st_mode))
    return link_at(path, st);
  if (S_ISREG(st.st_mode))
    return regular_file_at(path, st);
  return known_by_number(st);
}

settings_file_content settings_file_content_of_open_file(int fd)
{
  settings_file_content content;
  if (vorn_digest_open_file(fd, CONFIG_FILE_SIZE_LIMIT, &content.bytes)) {
    content.kind = settings_file_content::BYTES;
    return content;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    content.kind = settings_file_content::UNKNOWN;
    return content;
  }
  return known_by_number(st);
}

settings_file_content settings_file_content_written(const std::string& path, const vorn_content_digest& written)
{
  // Past the bound a file is known by its number, as it is found later.
  if (written.length > CONFIG_FILE_SIZE_LIMIT)
    return settings_file_content_at(path);
  // Within the bound, the digest the save computed stands for the file, and it is not read back. A
  // later look that digests the same bytes can then compare equal.
  settings_file_content content;
  content.kind = settings_file_content::BYTES;
  content.bytes = written;
  return content;
}
