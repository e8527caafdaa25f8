#pragma once
// The directory that holds the configuration files: the framework's
// configuration directory, unless another one was named (the tests give each
// case a fresh directory this way). GUI thread only.

// The directory, or NULL when there is none.
const char* config_files_directory();
// Names the directory to use instead; NULL goes back to the framework's.
void use_config_files_directory(const char* path);
