/*
 * Points a main window at a loopback server through two environment variables, begins a fresh
 * configuration with a default uuid, and replaces process exit with a no-op; ending clears both
 * variables.
 */
#include "main_window_session.h"

#include "client_test_configuration.h"
#include "dconfig.h"
#include "test_game_server_process.h"
#include "vorn_mw.h"
#include "vorn_mw_services.h"

#include <wx/app.h>

#include <cstdlib>

void begin_main_window_session(const std::string& config_directory, int port, const std::string& ca_file)
{
  setenv("TAVLIN_SERVER", ("localhost:" + std::to_string(port)).c_str(), 1);
  setenv("TAVLIN_CA_FILE", ca_file.c_str(), 1);
  begin_test_configuration(config_directory);
  DConfig::create_default_uuid();
  // A window that asks to exit the process leaves the test program running.
  mw_services().exit_process = [](int) {};
}

void end_main_window_session()
{
  end_main_window_test();
  unsetenv("TAVLIN_SERVER");
  unsetenv("TAVLIN_CA_FILE");
}

bool tick_until(vorn_mw& window, const std::function<bool()>& condition)
{
  return pump_until(condition, [&window] { window.tick(); });
}
