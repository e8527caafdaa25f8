#pragma once
// The first start-up steps: choose, create and enter the per-user
// configuration directory, then name and open the debug log inside it. Until
// the log is named, nothing may reach it, or it would go to standard output
// for the rest of the run. GUI thread, before any other thread exists.

#include <string>

// NULL on success; otherwise the line to print on standard output before
// the process ends with status 1.
const char* enter_config_directory_and_name_log();

// When the usual directory (or a later candidate) was passed over and
// another one holds the settings, the line that tells the user which was
// not used, why (refused as unsafe, or the system's reason it could not be
// made or written to) and which one is used; else empty.
// enter_config_directory_and_name_log has printed it on standard error and
// written it to the debug log (debug level 1 and above) already.
std::string config_directory_notice();

// When the debug log could not be opened (a link, a FIFO or a directory at
// its name), the line that says so and that the client goes on without it;
// when its name was one of the client's own files under another name (a
// hard link), the line that says the log starts as a new file of its own
// and that file is left as it was; else empty.
// enter_config_directory_and_name_log has printed it on standard error and
// written it to the debug log (debug level 1 and above) already.
std::string debug_log_notice();
