#pragma once
// Keeping a file aside before it is replaced or removed: a file the program
// did not wholly understand or did not make may hold what someone needs, so
// it is first given a second name beside itself, "<path>.bad" (or ".bad2",
// ".bad3", ... when that name is taken: an earlier kept file is never
// overwritten). A hard link gives the name, so whatever appears at the kept
// name meanwhile is never replaced either, and a link at path is kept as
// the link it is. No state: any thread.

#include <string>

// True when the file at path now also has the name in kept; false, with the
// reason in words in why_not, when no free name was found or the link
// failed.
bool vorn_keep_file_aside(const std::string& path, std::string& kept, std::string& why_not);
