#pragma once
// The files the client keeps in its configuration directory for itself:
// its settings ("yorvane.cfg", a character's file in "char_configs" or at
// the older place, the copies kept beside them as .bad, the temporaries a
// save renames over them) and the sound pack updater's lists. Another
// writer there (a debug log named by the user, which only appends) would
// change them under the client's feet: a settings file would no longer
// read whole, a list would lose its records. The name is compared as the
// system resolves it, so "..", "." and linked folders on the way reach the
// same file; and a name elsewhere that is the same file as one of them (a
// hard link: the same device and file number) is one of them too. GUI
// thread only (reads the configuration directory's name).

#include <string>

// What the file at path is, in words for the player ("one of the client's
// own settings files"), when it is one of them; empty otherwise.
std::string client_own_file_kind(const char* path);
// The same for the client's own files other than the characters' settings
// files ("yorvane.cfg" and its copies, the sound pack's lists): a place a
// character's settings file must never be. What a link at path leads to
// counts too, since a character's file is read through a link.
std::string client_own_file_kind_besides_characters(const char* path);
