#pragma once
// A fresh directory under the system's temporary directory (TMPDIR, else
// /tmp), removed with everything in it when the object goes away, or at the
// latest when the process that made it calls exit() or is stopped by INT,
// QUIT, TERM or HUP (stop_signal_clean_up.h): a death-test child that exits, a
// directory kept for a whole test program, or a test program stopped by
// Ctrl-C leaves nothing behind. A forked child that exits leaves its
// parent's directories alone.
// Any thread.

#include <string>

class temp_dir {
public:
  temp_dir();
  // The same under another parent directory (one that exists).
  explicit temp_dir(const std::string& parent);
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Reads a whole file; an empty string when it cannot be read.
std::string read_file(const std::string& path);
// Writes a whole file, replacing it; returns false on failure.
bool write_file(const std::string& path, const std::string& contents);
