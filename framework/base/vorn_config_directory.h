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
// The candidates the last set-up passed over before the one it chose, in
// the order tried (the home directory's first). Set-up runs before the
// debug log is named, so it cannot tell them itself; the client tells them
// once the log is ready.
int vorn_client_passed_over_config_directory_count();
// The path of the index'th of them, or NULL; *error (when given) says why:
// 0 when it was refused as no private directory of this user (a link to
// another user's directory, one others may write to), else the system's
// error number from making it or writing a file into it.
const char* vorn_client_passed_over_config_directory(int index, int* error);
// The working directory at the first call ("" when it cannot be read).
const char* vorn_client_get_startup_directory();
// Creates the directory with mode 0700 when missing and checks that it takes
// new files; logs one "Checking config directory: " line. On failure errno
// says why.
int vorn_client_check_config_directory(const char* path);
