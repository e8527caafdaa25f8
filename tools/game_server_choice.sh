# Which game server `./build.sh run` lets the client use, from the
# environment and the saved configuration file. Arguments: the file's path
# and the built client program, which judges the file by its own reading
# (`tavlin --saved-game-server FILE`). Prints one word:
#   demo  no server was asked for (no TAVLIN_SERVER, and the client takes
#         the default localhost:3020 from the file: none saved, the default
#         saved, or a value the client refuses): start the test game
#         server's demo and point the client at it;
#   own   the client connects where TAVLIN_SERVER or the saved game_server
#         says, also to a port of this machine.
# Sourced by build.sh; kept apart so that its tests can run it alone.
game_server_choice() {
  if [ -n "${TAVLIN_SERVER:-}" ]; then
    echo own
    return
  fi
  local saved
  saved=$("$2" --saved-game-server "$1") || return
  case "$saved" in
    localhost:3020) echo demo ;;
    *) echo own ;;
  esac
}
