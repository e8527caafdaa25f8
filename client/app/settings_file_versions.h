#pragma once
// What the client last saw of each settings file it reads and writes: a
// person may edit "yorvane.cfg" or a character's file by hand while the
// client runs, and the client's next save would replace the edit with no
// copy. Each file's version (its file, size and modification time, or that
// there was none) is noted when the client reads it and when it has
// written it; before a save replaces the file, a file that is no longer
// that version is kept beside itself as "<file>.bad" (vorn_keep_aside),
// logged and told in the main window, and the save then goes on. A file
// never read nor written by this run is not compared. GUI thread only; the
// versions noted live for the run.

#include <cstdio>
#include <string>

// The settings file at path was opened for reading as file (through a
// link, when one is at path: its version is then the link's).
void note_settings_file_read(const std::string& path, FILE* file);
// There was no file at path when the client looked for one to read.
void note_settings_file_missing(const std::string& path);
// The client has just replaced the file at path with its own.
void note_settings_file_written(const std::string& path);

// Call before replacing the file at path. True when the save may go on: the
// file is the version noted (or none was noted, or it is gone), or it was
// changed and is now kept beside itself (logged, told). False when a
// changed file could not be kept: the save must not replace it, and why
// says why for the player.
bool keep_settings_file_changed_on_disk(const std::string& path, std::string* why);

// Forgets every version noted (a fresh configuration, in tests).
void forget_settings_file_versions();
