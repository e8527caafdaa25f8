#include "vorn_app.h"

#include "quit_signals.h"
#include "startup_command_line.h"
#include "startup_config_directory.h"
#include "server_settings.h"
#include "settings_save_notices.h"
#include "startup_steps.h"
#include "toolkit_idle_mode.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_mw.h"
#include "vorn_ssl_context.h"
#include "window_centering.h"

#include <wx/image.h>
#include <wx/thread.h>

#include <cstdio>
#include <cstdlib>

int screen_width = 640;
int screen_height = 480;

namespace {

[[noreturn]] void end_start_up_on_stdout(const char* line)
{
  fputs(line, stdout);
  fflush(stdout);
  exit(1);
}

void measure_screen(wxWindow* main_window)
{
  wxSize area = display_client_size(main_window);
  screen_width = area.GetWidth();
  if (screen_width < 1) {
    if (vorn_debug_level >= 1)
      vorn_client_debug_printf(
          "Error in OnInit(), got bogus screen/display xsize of %d.  Setting to 640.\n", screen_width);
    screen_width = 640;
  }
  screen_height = area.GetHeight();
  if (screen_height < 1) {
    if (vorn_debug_level >= 1)
      vorn_client_debug_printf(
          "Error in OnInit(), got bogus screen/display ysize of %d.  Setting to 480.\n", screen_height);
    screen_height = 480;
  }
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("OnInit(), got screen/display size of %d, %d.\n", screen_width,
                             screen_height);
}

}  // namespace

void vorn_app::WakeUpIdle()
{
  // Only the GUI thread's own tick asks; another thread's wake-up (a posted
  // event) must never take its request.
  if (wxThread::IsMain() && take_idle_wakeup_skip())
    return;
  wxApp::WakeUpIdle();
}

wxAppConsole* create_application()
{
  wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "tavlin");
  return new vorn_app;
}

int check_ssl_startup()
{
  if (init_ssl())
    return 1;
  if (vorn_debug_level >= 1)
    vorn_client_debug_printf("Boot failed, SSL startup is broken.\n");
  return 0;
}

// The base class's OnInit is not called: its command-line parser would
// refuse the client's own arguments.
bool vorn_app::OnInit()
{
  // Before the configuration directory becomes the working directory: a
  // relative path the user gave (TAVLIN_CA_FILE) means one from here.
  remember_start_directory();
  if (const char* failure = enter_config_directory_and_name_log())
    end_start_up_on_stdout(failure);
  check_ssl_startup();  // the framework boot sets TLS up again and fails there
  wxImage::AddHandler(new wxPNGHandler);
  limit_toolkit_idle_events();
  startup_build_themes_and_images();
  startup_create_glyph_fonts();
  startup_load_system_config();
  read_command_line(argv.GetArguments());
  startup_report_server_environment();
  if (!startup_boot_framework()) {
    if (vorn_debug_level >= 1)
      vorn_client_debug_printf("Unable to start main server loop.  Exiting.\n");
    exit(1);
  }
  // The boot has put the framework's fatal-signal report on the quit
  // signals, held since the start; they are the client's again from here.
  take_quit_signals();
  startup_switch_themes();
  // The window makes itself the process's main_window.
  vorn_mw* window = new vorn_mw();
  window->Show(true);
  SetTopWindow(window);
  startup_show_notice(*window, config_directory_notice());
  startup_show_notice(*window, debug_log_notice());
  startup_show_notice(*window, take_settings_save_notices());
  measure_screen(window);
  startup_start_soundpack_updater();
  return true;
}

int vorn_app::OnExit()
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("--------------------------- PROGRAM EXIT --------------------------\n");
  wxApp::OnExit();
  return 0;
}
