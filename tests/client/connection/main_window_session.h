#pragma once
// Sets up and clears what a main window needs to run against a loopback
// server inside a test program: the server and CA file it is pointed at, a
// fresh configuration in a test's directory, and services that never end
// the test program. Test thread only.

#include <functional>
#include <string>

class vorn_mw;

// Call before making the window; the caller then sets any further service
// and makes the window.
void begin_main_window_session(const std::string& config_directory, int port, const std::string& ca_file);

// Closes and destroys the main window, if one is left, and undoes
// begin_main_window_session.
void end_main_window_session();

// Ticks the window until the condition holds (generous time-out); whether
// it held.
bool tick_until(vorn_mw& window, const std::function<bool()>& condition);
