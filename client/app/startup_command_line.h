#pragma once
// The client's command line: "-l" followed by the launcher's version, and
// "-n" for an old-style launcher. Anything else is logged and ignored.
// GUI thread only.

#include <wx/arrstr.h>

enum { LAUNCHER_VERSION_SIZE = 257 };
// Shown in the About text; empty unless the command line names a launcher.
extern char launcher_version[LAUNCHER_VERSION_SIZE];

// Examines the arguments in order (the first is the program itself).
void read_command_line(const wxArrayString& arguments);
