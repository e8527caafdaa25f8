#include "dconfig.h"

// The configuration files are read and written with the framework's XML
// reader and writer; until those are merged, nothing is read and nothing is
// written.

DConfig* DConfig::get_or_load(const char*) { return nullptr; }
void DConfig::load_system_config_if_directory() {}
void DConfig::load_system_config_file() {}
int DConfig::save_system_config_file() { return 0; }
int DConfig::save_char_config_file() const { return 0; }
void load_system_config() {}
void save_system_config() {}
