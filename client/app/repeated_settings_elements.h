#pragma once
// Notices an element given twice where the client keeps one value of it (two
// "input_height" in one record, two "uuid" in the system file's list). The
// later value is the one used, as the reader meets it; the earlier one is
// not kept, so the file is not taken whole and the save that drops it keeps
// the file first. One check lives for one record (or one list) being read,
// on the GUI thread; it holds a reference to the read, which outlives it.

#include <set>
#include <string>

class settings_file_read;

class repeated_settings_elements {
public:
  explicit repeated_settings_elements(settings_file_read& in) : in_(in) {}
  repeated_settings_elements(const repeated_settings_elements&) = delete;
  repeated_settings_elements& operator=(const repeated_settings_elements&) = delete;

  // Notes an element about to be read, by the client's own spelling of its
  // name (the file's may be of any case); the second of a name is left out.
  void note(const char* name);

private:
  settings_file_read& in_;
  std::set<std::string> seen_;
};
