/*
 * Each start-up step is one thin function that calls into the client or the framework, so the
 * caller can list the steps in their order. Only the server-environment report and the notice
 * display add logic of their own.
 */
#include "startup_steps.h"

#include "dconfig.h"
#include "server_settings.h"
#include "vorn_main_display.h"
#include "vorn_mw.h"
#include "vorn_glyph_font.h"
#include "server_settings.h"
#include "vorn_server_main.h"
#include "vorn_builtin_images.h"
#include "vorn_soundpack.h"
#include "vorn_theme.h"

#include <cstdio>
#include <string>

void startup_build_themes_and_images()
{
  build_themes();
  load_embedded_images();
}

void startup_create_glyph_fonts() { create_glyph_fonts(main_font_size); }

void startup_load_system_config() { load_system_config(); }

int startup_boot_framework() { return vorn_server_main_boot(0, nullptr); }

void startup_report_server_environment()
{
  // An empty refusal prints nothing; any other refusal goes to standard error as one line.
  const std::string refusal = game_server_environment_refusal();
  if (!refusal.empty())
    std::fprintf(stderr, "%s\n", refusal.c_str());
}

void startup_show_notice(vorn_mw& window, const std::string& notice)
{
  if (notice.empty())
    return;
  // The blank line sets the notice apart from what the window already shows. refresh_all then
  // repaints the main display so the text appears at once.
  window.print("\n");
  window.print(notice.c_str());
  window.main_display->refresh_all();
}

void startup_switch_themes() { switch_themes(); }

void startup_start_soundpack_updater()
{
  const host_and_port web_host = web_host_for_use();
  // The updater gets the web host's host and port as one pair.
  vorn_soundpack::start_updater({web_host.host, web_host.port});
}
