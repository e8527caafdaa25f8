#pragma once
// The main window's connection operations (start_connect with a port,
// start_ssl_connect, close_connection) and its tag dispatch
// (process_tagged_data), as the control commands call them. Each does
// nothing while no main window exists. GUI thread only.

// The packet connection on a port (below 1: the default port).
void pending_start_connect(int port);
// The direct TLS text link on a port (below 1: the default port).
void pending_start_ssl_connect(int port);
// Closes the game connection; the reason goes to the debug log only.
void pending_close_connection(const char* reason);
// One tag through the tag dispatch.
void pending_process_tagged_data(const char* tag, const char* data);
