#pragma once
// Configuration files that exist but could not be read (a bad header, junk,
// a record of another name). The client then runs on defaults, and its next
// save would silently replace what the user had; so the first save over such
// a file first moves the old one aside, to "<file>.bad" (or ".bad2", ".bad3",
// ... when that name is taken: an earlier kept file is never overwritten).
// GUI thread only; the set of noted paths lives for the run.

#include <string>

// Notes that the file at path exists but could not be read.
void note_unreadable_config_file(const std::string& path);
// Call before replacing the file at path. True when the save may go on:
// the file was never noted, or it was noted and is now kept beside itself
// (logged). False when it could not be moved aside: the save must not
// replace it.
bool keep_unreadable_config_file(const std::string& path);
// For a file that could not be read and that no save replaces: notes it,
// keeps it as keep_unreadable_config_file does, then removes it from its
// place. True once it is gone from there; false (logged) when it could not
// be kept, and it then stays where it is.
bool set_aside_unreadable_config_file(const std::string& path);
// Forgets every noted file (a fresh configuration, in tests).
void forget_unreadable_config_files();
