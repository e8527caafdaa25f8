#pragma once
// The client's per-user configuration directory: chosen, created and entered
// at start-up, then the working directory for the rest of the run. The
// directory texts are written once on the GUI thread before other threads
// start, and only read afterwards.

// Chooses and creates the directory for base_name ("Yorvane"); 1 on success.
int vorn_client_set_up_config_directory(const char* base_name);
// Changes the working directory to it (after noting the start-up directory).
int vorn_client_cd_to_config_directory();
// The chosen directory, or NULL before set-up. A candidate under the
// working directory is kept as a full path, so it stays right once entered.
const char* vorn_client_get_config_directory();
// The first candidate that the last set-up refused because it was no
// private directory of this user (a symlink to someone else's directory, one
// others may write to), or NULL. Set up runs before the debug log is named, so it cannot say so
// itself; the client reports it once the log is ready.
const char* vorn_client_refused_config_directory();
// The working directory at the first call ("" when it cannot be read).
const char* vorn_client_get_startup_directory();
// Creates the directory with mode 0700 when missing and checks that it takes
// new files; logs one "Checking config directory: " line.
int vorn_client_check_config_directory(const char* path);
