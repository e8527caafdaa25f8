#pragma once
// STAND-IN for the main window's connection operations that the game
// connection brings (start_connect with a port, start_ssl_connect,
// close_connection) and for the tag dispatch (process_tagged_data). The
// control commands call these four functions only, so switching to the real
// operations is a change here and nowhere else. GUI thread only.

// The packet connection on a port (below 1: the default port).
void pending_start_connect(int port);
// The direct TLS text link on a port (below 1: the default port).
void pending_start_ssl_connect(int port);
// Closes the game connection; the reason goes to the debug log only.
void pending_close_connection(const char* reason);
// One tag through the tag dispatch.
void pending_process_tagged_data(const char* tag, const char* data);
