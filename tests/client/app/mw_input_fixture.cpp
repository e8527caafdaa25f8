#include "mw_input_fixture.h"

#include <wx/app.h>

#include "config_files_directory.h"
#include "dconfig.h"
#include "panels_pending.h"
#include "vorn_mw_services.h"

void mw_input_test::SetUp()
{
  DConfig::reset_all_for_tests();
  use_config_files_directory(config_dir.path().c_str());
  DConfig::setup_default_config("");
  reset_mw_services();
  vorn_mw_services& s = mw_services();
  s.framework_iteration = [] {};
  s.framework_shutdown = [] { return 1; };
  s.launch_browser = [](const char*) { return 1; };
  s.exit_process = [this](int status) { exit_statuses.push_back(status); };
  s.is_connected = [this] { return connected; };
  s.send_command = [this](const char* line) { sent.push_back(line); };
  window = new vorn_mw();
  window->Show();
  sent.clear();
}

void mw_input_test::TearDown()
{
  if (main_window)
    main_window->Destroy();
  wxTheApp->ProcessIdle();
  reset_mw_services();
  use_config_files_directory(nullptr);
  DConfig::reset_all_for_tests();
}

std::string mw_input_test::display_text() const { return window->main_display->text(); }

void mw_input_test::type_and_enter(const char* text)
{
  vorn_line_edit* edit = window->input_window->line_edit;
  edit->ChangeValue(text);
  edit->SetInsertionPointEnd();
  wxKeyEvent event(wxEVT_KEY_DOWN);
  event.m_keyCode = WXK_RETURN;
  edit->on_key_down(event);
  wxKeyEvent release(wxEVT_KEY_UP);
  release.m_keyCode = WXK_RETURN;
  edit->on_key_up(release);
}
