#pragma once
// Setting values that no settings file can carry. The files are XML 1.0 in
// ISO-8859-1, and XML 1.0 carries no control byte but tab, line feed and
// carriage return, not even as a reference ("&#27;"): a strict reader
// refuses a file holding one. A value holding one (a popup window's name
// from the server holding ESC, a value read from a file written before
// such bytes were left out) stays in use for the session only: the save
// leaves its element out, so that the next start uses what it would with no
// such element, and the log says so once for each value. GUI thread only;
// the values told are held for the run, up to SESSION_ONLY_VALUES_TOLD_LIMIT of
// them.

#include <string>

enum { SESSION_ONLY_VALUES_TOLD_LIMIT = 256 };

// Whether a save may write value for the setting name; when not, the one
// line of the debug log, at the starting debug level, the first time for
// this name and value: "Keeping <name> '<value>' for this session only: it
// holds a control character that no XML 1.0 file can carry." The value,
// which may come from the server, is quoted.
bool setting_value_can_be_saved(const char* name, const char* value);
// Forgets the values told, as a restart does.
void forget_session_only_values();
