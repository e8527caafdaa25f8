#pragma once
// What stands at a settings file's name, as far as telling whether someone
// else changed it needs: the same bytes are the same file, whatever its
// times or its file number (a touch, an editor saving with no change, a
// backup or sync tool, another client writing what this one wrote), and any
// other bytes are a change, even with the size and the time kept. A file is
// known by its bytes up to the size a settings file may have
// (CONFIG_FILE_SIZE_LIMIT); a link at the name by what it points to, never
// followed; what has no bytes to read (a FIFO, a directory, a file too
// large or that cannot be read) by its file number, size and time. Any
// thread: no state.

#include "vorn_content_digest.h"

#include <sys/stat.h>

#include <string>

struct settings_file_content {
  enum kind_t {
    NOTHING,  // no file at the name
    UNKNOWN,  // the name cannot be looked at
    BYTES,    // a regular file, known by its bytes
    LINK,     // a link, known by what it points to
    OTHER,    // known by its file number, size and time only
  };
  kind_t kind = NOTHING;
  vorn_content_digest bytes;  // BYTES and LINK
  dev_t device = 0;           // OTHER
  ino_t inode = 0;
  mode_t type = 0;
  off_t size = 0;
  timespec modified = {0, 0};
};

// Whether a and b are the same version. Two UNKNOWN are never the same.
bool same_settings_file_content(const settings_file_content& a, const settings_file_content& b);

// What is at path now.
settings_file_content settings_file_content_at(const std::string& path);
// What the regular file open as fd holds (read without moving its offset).
settings_file_content settings_file_content_of_open_file(int fd);
// What a save that wrote the bytes of written at path left there.
settings_file_content settings_file_content_written(const std::string& path, const vorn_content_digest& written);
