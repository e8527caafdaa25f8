#include "startup_steps.h"

#include "dconfig.h"
#include "vorn_glyph_font.h"
#include "vorn_server_main.h"
#include "vorn_builtin_images.h"
#include "vorn_theme.h"

void startup_build_themes_and_images()
{
  build_themes();
  load_embedded_images();
}

void startup_create_glyph_fonts() { create_glyph_fonts(main_font_size); }

void startup_load_system_config() { load_system_config(); }

int startup_boot_framework() { return vorn_server_main_boot(0, nullptr); }

void startup_switch_themes() { switch_themes(); }

void startup_start_soundpack_updater() {}
