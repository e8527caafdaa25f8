#pragma once
// `tavlin --saved-game-server FILE`: prints the game server the client takes
// from the system file FILE, as "host:port" and a line feed: the stored
// value, or the default localhost:3020 when the file has none the client
// accepts. Read by the client's own loader, so that a script choosing
// whether to start a demo server (build.sh run) judges the file exactly as
// the client will. Needs no display; reads, never writes.

// The option's word.
extern const char saved_game_server_option[];

// Prints the line; 0, or 2 without a file argument.
int print_saved_game_server(int argc, char** argv);
