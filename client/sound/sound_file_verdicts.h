#pragma once
// The sound files the cache found unfit (too large to be a sound, or holding
// no sound it can play), known by what they are on disk rather than by the
// name they were asked for under. A server may name one file under many
// sound names ("a1/bell", "a2/bell" ... all lead to the user's own
// "bell.ogg"); each name is a new cache record, and without this each would
// read and judge the same file again. A file that is changed (another size,
// modification or change time) or replaced (another inode) is judged anew.
// GUI thread only, like the cache that owns it. Holds a bounded number of
// files, the oldest forgotten first; forgetting one costs only a second
// look at it.

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <ctime>

// What identifies a file's content cheaply: where it is and how it was
// last written. The modification time alone would not do: a user (or an
// unpacker) may set it back after rewriting the file in place, at the same
// size. The change time moves on with every write, and a user cannot set
// it back.
struct sound_file_identity {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t size = 0;
  struct timespec modified = {0, 0};
  struct timespec changed = {0, 0};

  static sound_file_identity of(const struct stat& st);
  bool operator==(const sound_file_identity& other) const;
};

class sound_file_verdicts {
public:
  enum { HELD = 64 };

  bool judged_unfit(const sound_file_identity& file) const;
  void note_unfit(const sound_file_identity& file);

private:
  std::array<sound_file_identity, HELD> unfit_{};
  int count_ = 0;
  int next_ = 0;  // the slot the next file takes once all are used
};
