#pragma once
// The main window's connection operations (start_connect with a port,
// start_ssl_connect, close_connection) and its tag dispatch
// (process_tagged_data), as the control commands call them. Each does
// nothing while no main window exists. GUI thread only.

// The packet connection on a port (below 1: the default port).
void main_window_start_connect(int port);
// The direct TLS text link on a port (below 1: the default port).
void main_window_start_ssl_connect(int port);
// Closes the game connection; the reason goes to the debug log only.
void main_window_close_connection(const char* reason);
// One tag through the tag dispatch.
void main_window_process_tag(const char* tag, const char* data);
