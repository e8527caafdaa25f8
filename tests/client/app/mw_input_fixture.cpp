/*
 * Builds a real main window whose outside calls are recorded. The configuration is pointed at the
 * temporary directory and each service is swapped for a lambda that writes into the fixture's
 * fields. configure_services then lets a subclass override those lambdas, and only after that is
 * the window made.
 */
#include "mw_input_fixture.h"

#include <wx/app.h>

#include "client_test_configuration.h"
#include "dconfig.h"
#include "main_window_typing.h"
#include "vorn_mw_services.h"
#include "ansi_display_text.h"

void mw_input_test::SetUp()
{
  begin_test_configuration(config_dir.path());
  vorn_mw_services& s = mw_services();
  s.framework_iteration = [this] { ++iterations; };
  s.framework_shutdown = [this] {
    ++shutdowns;
    return 1;
  };
  s.launch_browser = [this](const char* url) {
    browser_urls.push_back(url);
    return browser_result;
  };
  s.exit_process = [this](int status) { exit_statuses.push_back(status); };
  s.is_connected = [this] { return connected; };
  s.send_command = [this](const char* line) { sent.push_back(line); };
  configure_services();
  window = new vorn_mw();
  window->Show();
  // Drops whatever showing the window sent, so each test sees only its own commands.
  sent.clear();
}

void mw_input_test::TearDown()
{
  end_main_window_test();
}

std::string mw_input_test::display_text() const { return ansi_display_text(*window->main_display); }

void mw_input_test::type_and_enter(const char* text) { type_line_and_enter(window, text); }
