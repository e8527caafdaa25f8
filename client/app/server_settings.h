#pragma once
// Where the client connects: the game server, the game's web host (its help
// pages are on port 8080 of the same host), the packet login password and an
// optional file of extra trusted certificates for the game connection.
// Stored in the system configuration file; the environment variables
// TAVLIN_SERVER (host:port), TAVLIN_WEB_HOST (host:port) and TAVLIN_CA_FILE
// override the stored values for one run without being saved. A bare host
// name in a variable takes the built-in port (CLIENT_DEFAULT_GAME_PORT for
// the game, plain HTTP's for the web host), not the stored one: that port
// belongs to the stored host.
// A relative TAVLIN_CA_FILE names a file in the directory the client was
// started from (a relative ca_file in the stored settings, one in the
// configuration directory, where the client runs).
// GUI thread only.

#include "vorn_http_port.h"

#include <string>

enum {
  CLIENT_DEFAULT_GAME_PORT = 3020,
};

struct host_and_port {
  std::string host;
  int port = 0;
};

struct server_settings {
  host_and_port game_server{"localhost", CLIENT_DEFAULT_GAME_PORT};
  // The sound pack's updater fetches from the web host, by plain HTTP.
  host_and_port web_host{"localhost", VORN_HTTP_DEFAULT_PORT};
  std::string packet_password = "grevorn";
  std::string ca_file;  // empty: only the system's trust store
  // Set when TAVLIN_SERVER is not a valid host:port: the message that says
  // so. The client then connects nowhere rather than to a server the user
  // did not ask for.
  std::string game_server_refusal;
};

// The values read from (and written to) the system file.
server_settings& stored_server_settings();
// The stored values with the environment's overrides applied. Quiet: a
// refused TAVLIN_WEB_HOST is not logged here (the caption asks at every
// repaint).
server_settings effective_server_settings();
// The web host of the effective settings, for a use about to reach it (the
// sound pack updater's start, a web page opened): a refused TAVLIN_WEB_HOST
// is logged, once for each use.
host_and_port web_host_for_use();
// The refusal of a malformed TAVLIN_SERVER (see above), or empty.
std::string game_server_environment_refusal();

// Notes the working directory, for the relative paths of the environment.
// Start-up calls it before it enters the configuration directory.
void remember_start_directory();
// `path` as seen from the remembered start directory: unchanged when it is
// empty or absolute, or when no start directory is known.
std::string path_from_start_directory(const std::string& path);

// The one rule for a host and port, wherever they are read: "host:port",
// where the port is 1 to 65535 in decimal digits only and the host is one
// or more bytes 33-126 with no colon or '/'. False, *out unchanged, for
// anything else. The system file takes only this form.
bool parse_host_and_port(const char* text, host_and_port* out);
// The environment's form: the same, or a bare host (no colon), which takes
// built_in_port.
bool parse_host_or_host_and_port(const char* text, int built_in_port, host_and_port* out);
std::string format_host_and_port(const host_and_port& value);
