#pragma once
// What the player is told of the saves of the settings files. A file that a
// save could not replace safely (a write that failed, a disk full at the
// commit, a file not read whole that could not be kept aside first): the
// debug log says why, but the user would go on believing the settings
// saved. The main window says so too, with the cause, once for each file
// while the client runs, naming the file. A file changed on disk by someone
// else and kept aside before the save is told each time, once the save is
// done: that it is kept, and that the settings are saved only when they
// are (a failed save says so after it). A notice made
// before the window can show it waits for the window. Once the window is
// going (Quit, a quit signal), the window can show nothing more: notices go
// to standard error and the debug log instead. GUI thread only; what is held
// lives for the run.

#include <string>

// Tells that the save of the settings file at path did not happen, and why:
// the system's own words for what failed ("No space left on device"), or the
// client's where no system call did. A version kept before it is told
// first, whether the failure was told already or not.
void tell_settings_file_not_saved(const std::string& path, const std::string& why);
// The settings file at path had changed on disk since the client read or
// last wrote it, and is kept as kept before the save: told with the save's
// outcome, by tell_settings_file_saved or tell_settings_file_not_saved.
void tell_settings_file_kept_before_saving(const std::string& path, const std::string& kept);
// The save of the settings file at path is done: a version kept before it
// is told, with that the settings are saved.
void tell_settings_file_saved(const std::string& path);
// From now on the window that shows the notices is going: what is told, and
// what still waits for a window, goes to standard error and the debug log.
void tell_settings_save_notices_at_exit();
// The notices that no window has shown yet, and forgets them.
std::string take_settings_save_notices();
// Forgets every file told and every notice waiting, and that the window was
// going (in tests).
void forget_settings_save_notices();
