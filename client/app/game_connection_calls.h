#pragma once
// The main window's calls into the game connection, as plain functions for
// its service table (vorn_mw_services). GUI thread only; each does nothing
// while no main window exists.

bool game_connection_is_connected();
void game_connection_send_command(const char* line);
// The first packet connect, to the configured game server.
void game_connection_start();
