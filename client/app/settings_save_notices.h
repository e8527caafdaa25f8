#pragma once
// A settings file that a save could not replace safely (a write that
// failed, a disk full at the commit, a file not read whole that could not be
// kept aside first): the debug log says why, but the user would go on
// believing the settings saved. The main window says so too, once for each
// file while the client runs, naming the file. A notice made before the
// window can show it waits for the window. GUI thread only; what is held
// lives for the run.

#include <string>

// Tells that the save of the settings file at path did not happen.
void tell_settings_file_not_saved(const std::string& path);
// The notices that no window has shown yet, and forgets them.
std::string take_settings_save_notices();
// Forgets every file told and every notice waiting (in tests).
void forget_settings_save_notices();
