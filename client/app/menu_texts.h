#pragma once
// The texts the Help menu and a few other menu items print into the main
// display. Each writes a whole block through the output it is given.
// GUI thread only.

#include "local_text_output.h"

// The client's own version, shown by About and sent in the status line.
extern const char* const client_version;

// A bold yellow rule, then normal white again.
void print_help_separator(local_text_output& out);
// The keyboard shortcuts; the F-key line only while playing.
void print_keyboard_shortcuts(local_text_output& out, bool playing);
// Why in-game help cannot be shown now.
void print_in_game_help_unavailable(local_text_output& out, bool connected);
// The About text up to the server's part: the version, the launcher's version
// when one was given (empty: none), the configuration directory. When the
// server cannot be asked for its version, says so.
void print_about(local_text_output& out, const char* launcher_version, const char* config_directory,
                 bool can_ask_server);
// "Future text will now use <word> ansi colors."
void announce_ansi_colors(local_text_output& out, const char* word);
