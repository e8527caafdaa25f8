#pragma once
// What the client last saw of each settings file it reads and writes: a
// person may edit "yorvane.cfg" or a character's file by hand while the
// client runs, and another client may share the folder; the client's next
// save would replace what they wrote with no copy. Each file's bytes (or
// that there was none) are noted when the client reads it and when it has
// written it; before a save replaces the file, one whose bytes are no longer
// those (settings_file_content) is kept beside itself as "<file>.bad"
// (vorn_keep_aside), logged and told in the main window, and the save then
// goes on. The same bytes are no change, however they were written. A
// version already kept byte for byte under one of the file's kept names is
// neither kept nor told again, so two clients saving in turn keep each
// other's versions once, not at every save. A file never read nor written
// by this run is not compared. GUI thread only; what is noted lives for the
// run.

#include "vorn_content_digest.h"

#include <cstdio>
#include <string>

// The settings file at path was opened for reading as file (through a
// link, when one is at path: it is then the link that is noted).
void note_settings_file_read(const std::string& path, FILE* file);
// There was no file at path when the client looked for one to read.
void note_settings_file_missing(const std::string& path);
// The client has just replaced the file at path with the bytes of written.
void note_settings_file_written(const std::string& path, const vorn_content_digest& written);

// Call before replacing the file at path. True when the save may go on: the
// file holds what was noted (or nothing was noted, or it is gone), or it was
// changed and that version is now kept beside itself (logged; told once the
// save is done), or was kept already. False when a changed file could not be
// kept: the save must not replace it, and why says why for the player.
bool keep_settings_file_changed_on_disk(const std::string& path, std::string* why);

// Forgets everything noted (a fresh configuration, in tests).
void forget_settings_file_versions();
