#pragma once
// The start-up steps that call into other parts of the client and the
// framework, one function each, so that vorn_app::OnInit reads as the list
// of steps in their order. GUI thread only.

#include <string>

class vorn_mw;

// build_themes: the colour themes. (The built-in images join this step once
// the main window paints them.)
void startup_build_themes_and_images();
// The three glyph fonts: main_font (modern family, main_font_size points),
// button_font (teletype, 6 points) and button_font_large (teletype, 8).
void startup_create_glyph_fonts();
// load_system_config: the system configuration file and the current
// character's record.
void startup_load_system_config();
// vorn_server_main_boot (0, nullptr): 1 when the framework booted.
int startup_boot_framework();
// A TAVLIN_SERVER that is no valid host:port, told on standard error (the
// main display tells it again at every connect it stops).
void startup_report_server_environment();
// A start-up notice the user should see in the main display (which
// directory holds the settings when the usual one was not used:
// config_directory_notice); nothing for an empty one.
void startup_show_notice(vorn_mw& window, const std::string& notice);
// switch_themes: the configured background and button themes.
void startup_switch_themes();
// The background thread that keeps the sound pack up to date with the
// game's web host.
void startup_start_soundpack_updater();
