#include "startup_steps_pending.h"

// Empty until the themes and the built-in images exist.
void startup_build_themes_and_images() {}

// Empty until the glyph fonts exist.
void startup_create_glyph_fonts() {}

// Empty until the configuration files are read; the defaults apply.
void startup_load_system_config() {}

// Succeeds without booting until the framework's main loop is linked in.
int startup_boot_framework() { return 1; }

// Empty until the themes exist.
void startup_switch_themes() {}

// Empty until the sound pack exists: no updater thread is started.
void startup_start_soundpack_updater() {}
