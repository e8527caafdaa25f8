#include "server_settings.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_whole_number.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

server_settings& stored_server_settings()
{
  static server_settings* settings = new server_settings;
  return *settings;
}

namespace {

// 1 to 65535 as a whole number (the settings files' one number rule): no
// blank, '+' or trailing byte that a looser parser would skip or stop at.
// -1 otherwise.
int port_number(const char* text)
{
  int value = 0;
  if (!vorn_parse_whole_int(text, &value) || value < 1 || value > 65535)
    return -1;
  return value;
}

}  // namespace

namespace {

// At least one byte, each a printable one but the blank and '/' (the colon
// never gets here: the first one ends the host).
bool is_host_name(const std::string& host)
{
  if (host.empty())
    return false;
  for (char c : host)
    if (c <= ' ' || c > '~' || c == '/')
      return false;
  return true;
}

}  // namespace

bool parse_host_and_port(const char* text, host_and_port* out)
{
  if (!text || !out)
    return false;
  // The first colon ends the host: a second one makes the port malformed,
  // never part of a host name.
  const char* colon = std::strchr(text, ':');
  if (!colon)
    return false;
  const int port = port_number(colon + 1);
  const std::string host(text, colon - text);
  if (port < 0 || !is_host_name(host))
    return false;
  *out = host_and_port{host, port};
  return true;
}

bool parse_host_or_host_and_port(const char* text, int built_in_port, host_and_port* out)
{
  if (!text || !out)
    return false;
  if (std::strchr(text, ':'))
    return parse_host_and_port(text, out);
  if (!is_host_name(text))
    return false;
  *out = host_and_port{text, built_in_port};
  return true;
}

std::string format_host_and_port(const host_and_port& value)
{
  return value.host + ":" + std::to_string(value.port);
}

namespace {

// A variable's host replaces the stored host and port together: a bare host
// name takes the built-in port of that setting. A refused one leaves the
// target as it is, and is logged when `tell` is set.
void override_host(const char* variable, const host_and_port& built_in, host_and_port* target, bool tell)
{
  const char* text = std::getenv(variable);
  if (!text)
    return;
  host_and_port parsed;
  if (parse_host_or_host_and_port(text, built_in.port, &parsed))
    *target = parsed;
  else if (tell && vorn_debug_level > 0)
    vorn_client_debug_printf("Ignoring %s '%s': expected host:port.\n", variable, vorn_log_quote(text).text());
}

std::string& start_directory()
{
  static std::string* directory = new std::string;
  return *directory;
}

}  // namespace

void remember_start_directory()
{
  // No directory (the start directory was removed) leaves relative paths
  // to resolve where the client runs; loading them then fails with the path
  // named on screen.
  char* directory = getcwd(nullptr, 0);
  start_directory() = directory ? directory : "";
  std::free(directory);
}

std::string path_from_start_directory(const std::string& path)
{
  if (path.empty() || path[0] == '/' || start_directory().empty())
    return path;
  return start_directory() + "/" + path;
}

std::string game_server_environment_refusal()
{
  const char* text = std::getenv("TAVLIN_SERVER");
  host_and_port ignored;
  if (!text || parse_host_or_host_and_port(text, 0, &ignored))
    return std::string();
  return std::string("TAVLIN_SERVER '") + vorn_log_quote(text).text() +
         "' is not a valid host:port (for example localhost:" + std::to_string(CLIENT_DEFAULT_GAME_PORT) +
         "): not connecting.";
}

namespace {

server_settings settings_with_overrides(bool tell_refused_web_host)
{
  server_settings settings = stored_server_settings();
  settings.game_server_refusal = game_server_environment_refusal();
  const server_settings built_in;
  // A malformed TAVLIN_SERVER has its own refusal, told at every connect.
  if (settings.game_server_refusal.empty())
    override_host("TAVLIN_SERVER", built_in.game_server, &settings.game_server, false);
  override_host("TAVLIN_WEB_HOST", built_in.web_host, &settings.web_host, tell_refused_web_host);
  if (const char* ca = std::getenv("TAVLIN_CA_FILE"))
    settings.ca_file = path_from_start_directory(ca);
  return settings;
}

}  // namespace

server_settings effective_server_settings() { return settings_with_overrides(false); }

host_and_port web_host_for_use() { return settings_with_overrides(true).web_host; }
