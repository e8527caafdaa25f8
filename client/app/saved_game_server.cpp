#include "saved_game_server.h"

#include "dconfig.h"
#include "server_settings.h"
#include "vorn_log.h"

#include <cstdio>
#include <string>

const char saved_game_server_option[] = "--saved-game-server";

int print_saved_game_server(int argc, char** argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s %s FILE\n", argc > 0 ? argv[0] : "tavlin", saved_game_server_option);
    return 2;
  }
  // Only the answer goes out: the loader's reasons belong to the client's
  // own run, which logs them.
  vorn_debug_level = 0;
  disable_log_hook();
  std::string curr_config;
  read_system_config_file(argv[2], &curr_config);
  std::printf("%s\n", format_host_and_port(stored_server_settings().game_server).c_str());
  return 0;
}
