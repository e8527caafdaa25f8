#pragma once
// Configuration files that exist but were not read whole: a bad header, a
// cut, text outside the elements, an element the client does not know, a
// record it did not take. The client then runs on what it could take and
// defaults, and its next save would silently drop the rest of what the user
// had; so the first save over such a file first keeps the old one beside
// it, as "<file>.bad" (or ".bad2", ".bad3", ... when that name is taken: an
// earlier kept file is never overwritten), and says why in one log line.
// GUI thread only; the set of noted paths lives for the run.

#include <string>

// Notes that the file at path exists but was not read whole; why, in words
// that follow the file's name in the log line ("holds text outside its
// elements"). A path noted twice keeps the first reason.
void note_unreadable_config_file(const std::string& path, const std::string& why = "could not be read");
// Call before replacing the file at path. True when the save may go on:
// the file was never noted, or it was noted and is now kept beside itself
// (logged). False when it could not be moved aside: the save must not
// replace it, and why_not (when given) says why, for the player.
bool keep_unreadable_config_file(const std::string& path, std::string* why_not = nullptr);
// For a file that could not be read and that no save replaces: notes it,
// keeps it as keep_unreadable_config_file does, then removes it from its
// place. True once it is gone from there; false (logged) when it could not
// be kept, and it then stays where it is.
bool set_aside_unreadable_config_file(const std::string& path, const std::string& why = "could not be read");
// Forgets that the file at path was noted: what the note was about is gone
// from there (kept aside for another reason).
void forget_unreadable_config_file(const std::string& path);
// Forgets every noted file (a fresh configuration, in tests).
void forget_unreadable_config_files();
