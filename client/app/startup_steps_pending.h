#pragma once
// STAND-INS for the start-up steps whose real work arrives with later pieces
// of the client. Each step is one function here, so that filling one in is a
// change in this file only and the order of the start-up stays in
// vorn_app::OnInit. GUI thread only.

// build_themes, then load_embedded_images: the colour themes and the
// built-in images.
void startup_build_themes_and_images();
// The three glyph fonts: main_font (modern family, main_font_size points),
// button_font (teletype, 6 points) and button_font_large (teletype, 8).
void startup_create_glyph_fonts();
// load_system_config: the system configuration file and the current
// character's record.
void startup_load_system_config();
// vorn_server_main_boot (0, nullptr): 1 when the framework booted.
int startup_boot_framework();
// switch_themes: the configured background and button themes.
void startup_switch_themes();
// vorn_soundpack::start_updater: the background thread that keeps the sound
// pack up to date.
void startup_start_soundpack_updater();
