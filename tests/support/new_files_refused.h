#pragma once
// A folder that takes no new file (its disk full, no inode free, mounted
// read-only, not writable by the client), for the life of the object, while
// the folders beside it do: mkstemp() of a name directly in that folder fails
// with the error given and makes nothing. Root ignores permission bits, so a
// test run as root cannot get this from chmod. The test program's own
// mkstemp() stands in for the C library's (a program's definition is the one
// its calls reach); for every other folder, and while no object lives, it
// makes the file as the library would. Only mkstemp() is refused. The test's
// own thread only, one object at a time; a forked child inherits the refusal.

#include <string>

class new_files_refused {
public:
  new_files_refused(const std::string& folder, int error);
  ~new_files_refused();
  new_files_refused(const new_files_refused&) = delete;
  new_files_refused& operator=(const new_files_refused&) = delete;
};
