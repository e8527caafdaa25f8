#pragma once
// Replaces a file whole or not at all: the new content goes to a temporary
// file beside it (mode 0600), every write is checked, the data is flushed to
// the disk, and only then is the temporary renamed over the old file. A full
// disk, a failed write or a crash part-way leaves the old file as it was.
// The first step that failed is kept with the system's own error, so that
// whoever reports the failure can say why (a full disk, a permission).
// What was written is known by its digest, so that whoever saved the file
// can tell later whether the bytes at its name are still its own.
// While the object lives it holds an advisory lock (flock) on a temporary
// it made itself, kept until the rename: a temporary that no lock holds is what a
// process ended part-way through its save (a crash, a KILL, a dump) left, and
// may be removed (vorn_atomic_save_leftovers); one another process is writing
// at that moment may not. Where the file system takes no lock the save goes
// on without one.
// One thread per object; the object owns its temporary file until commit.

#include "vorn_content_digest.h"

#include <cstdio>
#include <string>

// Whether leaf, a name in a folder, is that of a temporary made for the
// file named file there ("<file>.tmp.XXXXXX", six letters or digits as
// mkstemp makes them); *file is then that name.
bool atomic_file_save_temporary_of(const std::string& leaf, std::string* file);

class atomic_file_save {
public:
  // The temporary is "<path>.tmp.XXXXXX".
  explicit atomic_file_save(const std::string& path);
  // Takes over a temporary file the caller made beside path under a name of
  // its own (its descriptor and name; a descriptor below 0 for none, with
  // errno still saying why).
  atomic_file_save(const std::string& path, int fd, const char* temporary);
  ~atomic_file_save();  // an uncommitted temporary is removed
  atomic_file_save(const atomic_file_save&) = delete;
  atomic_file_save& operator=(const atomic_file_save&) = delete;

  // The stream to write to; NULL when the temporary could not be created.
  FILE* stream() const { return file; }
  bool opened() const { return file != nullptr; }
  // Checks, flushes, closes and renames; true when the new content is in place.
  bool commit();
  // The errno of the first step that failed (making the temporary, a write,
  // the flush to the disk, the close or the rename); 0 while none has.
  int failure() const { return error; }
  // The same in the system's words ("No space left on device"); empty while
  // nothing failed.
  std::string failure_text() const;
  // The digest of the bytes written so far (after commit, of the whole new
  // file).
  vorn_content_digest written() const { return digester.digest(); }

private:
  void take(int fd, const char* name);
  void release_lock();
  void fail(int number);
  // The stream's own write and close, so that the errno of a write that
  // fails while the stream empties its buffer is kept, not lost.
  static ssize_t write_to_descriptor(void* self, const char* data, size_t size);
  static int close_descriptor(void* self);

  std::string path;
  std::string temporary;
  FILE* file = nullptr;
  int descriptor = -1;
  // A second descriptor of the temporary's open file, which keeps its lock
  // from the stream's close until the rename; -1 without one.
  int lock_holder = -1;
  int error = 0;
  vorn_content_digester digester;
};
