#pragma once
// Sets up and clears what a main window needs to run against a loopback
// server inside a test program: the server and CA file it is pointed at, a
// fresh configuration in a test's directory, and services that never end
// the test program. Test thread only.

#include <string>

// Call before making the window; the caller then sets any further service
// and makes the window.
void begin_main_window_session(const std::string& config_directory, int port, const std::string& ca_file);

// Closes and destroys the main window, if one is left, and undoes
// begin_main_window_session.
void end_main_window_session();
