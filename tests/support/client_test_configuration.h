#pragma once
// For the client's test programs only (it needs the client's libraries): a
// fresh default configuration kept in a test's own directory, with the main
// window's services back to their defaults, and the clearing of both at the
// end of the test. Test thread only.

#include "config_files_directory.h"
#include "dconfig.h"
#include "settings_save_notices.h"
#include "vorn_mw.h"
#include "vorn_mw_services.h"

#include <wx/app.h>

#include <functional>
#include <string>
#include <utility>

// Call before making a main window; the caller then sets the services the
// test needs.
inline void begin_test_configuration(const std::string& directory)
{
  DConfig::reset_all_for_tests();
  // Nothing told yet, and no window going: an earlier test may have quit.
  forget_settings_save_notices();
  use_config_files_directory(directory.c_str());
  DConfig::setup_default_config("");
  reset_mw_services();
  // Window tests run without a sound device and test audio on its own:
  // here it starts without playing anything.
  mw_services().start_audio = [] { return true; };
  mw_services().release_audio = [] {};
  mw_services().stop_audio = [] {};
}

// A fresh configuration and a main window that never touches the network:
// no framework iteration, no connection attempt, no process exit, and each
// command line it would send handed to `send` (dropped without one).
inline vorn_mw* begin_offline_window_test(const std::string& directory,
                                          std::function<void(const char*)> send = nullptr)
{
  begin_test_configuration(directory);
  vorn_mw_services& s = mw_services();
  s.framework_iteration = [] {};
  s.start_connect = [] {};
  s.exit_process = [](int) {};
  s.send_command = send ? std::move(send) : [](const char*) {};
  return new vorn_mw();
}

// Call once the main window is gone.
inline void end_test_configuration()
{
  reset_mw_services();
  use_config_files_directory(nullptr);
  DConfig::reset_all_for_tests();
}

// Call at the end of a test that made a main window. Its connection attempt
// must not outlive the test: the attempt's failure would print into the
// display of the next test in the same program. The toolkit deletes the
// destroyed window at idle time; then the configuration is cleared.
inline void end_main_window_test()
{
  if (main_window) {
    main_window->close_connection("test over");
    main_window->Destroy();
  }
  wxTheApp->ProcessIdle();
  end_test_configuration();
}
