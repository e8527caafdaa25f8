#include "server_settings.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"

#include <cstdlib>
#include <cstring>

server_settings& stored_server_settings()
{
  static server_settings* settings = new server_settings;
  return *settings;
}

bool parse_host_and_port(const char* text, host_and_port* out)
{
  if (!text || !text[0] || !out)
    return false;
  const char* colon = std::strrchr(text, ':');
  host_and_port parsed = *out;
  if (!colon) {
    parsed.host = text;
  } else {
    if (colon == text || colon[1] == 0)
      return false;
    char* end = nullptr;
    const long port = std::strtol(colon + 1, &end, 10);
    if (*end != 0 || port < 1 || port > 65535)
      return false;
    parsed.host.assign(text, colon - text);
    parsed.port = static_cast<int>(port);
  }
  for (char c : parsed.host)
    if (c <= ' ' || c > '~' || c == '/')
      return false;
  *out = parsed;
  return true;
}

std::string format_host_and_port(const host_and_port& value)
{
  return value.host + ":" + std::to_string(value.port);
}

namespace {

void override_host(const char* variable, host_and_port* target)
{
  const char* text = std::getenv(variable);
  if (text && !parse_host_and_port(text, target) && vorn_debug_level > 0)
    vorn_client_debug_printf("Ignoring %s '%s': expected host:port.\n", variable, text);
}

}  // namespace

std::string game_server_environment_refusal()
{
  const char* text = std::getenv("TAVLIN_SERVER");
  host_and_port ignored;
  if (!text || parse_host_and_port(text, &ignored))
    return std::string();
  return std::string("TAVLIN_SERVER '") + text +
         "' is not a valid host:port (for example localhost:3020): not connecting.";
}

server_settings effective_server_settings()
{
  server_settings settings = stored_server_settings();
  settings.game_server_refusal = game_server_environment_refusal();
  if (settings.game_server_refusal.empty())
    override_host("TAVLIN_SERVER", &settings.game_server);
  override_host("TAVLIN_WEB_HOST", &settings.web_host);
  if (const char* ca = std::getenv("TAVLIN_CA_FILE"))
    settings.ca_file = ca;
  return settings;
}
