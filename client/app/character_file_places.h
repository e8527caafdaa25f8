#pragma once
// Whether a character's settings may have a file of their own. The name
// comes from the game server; the file is "char_configs/<name>.cfg", and in
// the older layout "<name>.cfg" beside "yorvane.cfg", which the client reads
// once, keeps aside when it holds no record of the character, and removes.
// A name that no file can hold (is_safe_character_file_name) has none; nor
// has a name whose file at either place would be one of the client's other
// own files, by name ("yorvane" at the older place is "yorvane.cfg") or as
// the same file (a case-insensitive file system, a link): taking it for the
// character's would remove the user's settings. Such a character's settings
// last for the session only. GUI thread only (reads the configuration
// directory's name); the names told are held for the run.

// True when the character called name may have a file at both places: its
// name can name a file and neither place is one of the client's other own
// files. A name refused for the latter is logged, once while the client
// runs; the caller logs a name that no file can hold.
bool character_may_have_own_file(const char* name);
// Forgets which names were told (a fresh configuration, in tests).
void forget_character_file_refusals();
