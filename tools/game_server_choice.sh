# Which game server `./build.sh run` lets the client use, from the
# environment and the saved configuration file (the file's path is the
# argument). Prints one word:
#   demo  no server was asked for (no TAVLIN_SERVER, and the saved
#         game_server is missing or the default localhost:3020): start the
#         test game server's demo and point the client at it;
#   own   the client connects where TAVLIN_SERVER or the saved game_server
#         says, also to a port of this machine.
# Sourced by build.sh; kept apart so that its tests can run it alone.
game_server_choice() {
  if [ -n "${TAVLIN_SERVER:-}" ]; then
    echo own
    return
  fi
  local saved
  # The client reads element names in any case, so this does too.
  saved=$(sed -n 's:.*<game_server>[[:space:]]*\([^<]*[^<[:space:]]\)[[:space:]]*</game_server>.*:\1:Ip' "$1" 2>/dev/null |
          head -n 1)
  case "$saved" in
    ""|localhost|localhost:3020) echo demo ;;
    *) echo own ;;
  esac
}
