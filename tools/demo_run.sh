# The demo of `./build.sh run`: with no real game server on this machine, the
# test game server plays a short demo for the client, and stops when the
# client ends. It is the web host too, serving the demo's sound pack to the
# client's updater, unless TAVLIN_WEB_HOST names another.
# Sourced by build.sh; kept apart so that its tests can run it alone.
#
#   demo_run BUILD_DIR CLIENT [ARG...]
#     starts BUILD_DIR's test game server, then CLIENT with ARGs pointed at
#     it, and ends the shell with the client's status. With
#     DEMO_DISPLAY=virtual the client gets a display of the demo's own that
#     nobody sees (tools/demo_display.sh). Every way out (the client ending,
#     a failed start, HUP, INT, QUIT or TERM to the shell or its process
#     group) ends the server and the client, then the display, waits for
#     them and removes the folder it made, and a stop ends the shell with
#     128 + the first stop's number. The server is stopped first: it takes
#     its private key away as it ends.
# The clean-up runs on the shell's way out: nothing in it may stop it, and
# set -e does not hold there. So a stop only notes itself, and the shell
# leaves from where it waits: an exit in the stop's handler, run while the
# shell is already on its way out (a closed terminal sends HUP twice, one
# from the kernel and one passed on by the shell of the terminal), would
# end the shell there, before or in the middle of its clean-up.

source "$(dirname "${BASH_SOURCE[0]}")/demo_display.sh"

demo_run() {
  local build_dir=$1
  shift
  demo_server_pid="" demo_client_pid="" demo_display_pid="" demo_events="" demo_stop=""
  trap demo_clean_up EXIT
  trap 'demo_stopped 129' HUP
  trap 'demo_stopped 130' INT
  trap 'demo_stopped 131' QUIT
  trap 'demo_stopped 143' TERM
  case "${DEMO_DISPLAY:-}" in
    "" | virtual) ;;
    *)
      echo "DEMO_DISPLAY is 'virtual' (a display of the demo's own that nobody sees) or empty, not '$DEMO_DISPLAY'" >&2
      exit 2
      ;;
  esac
  demo_events=$(mktemp -d -t tavlin-demo-XXXXXX)
  [ -z "${DEMO_DISPLAY:-}" ] || demo_display_start "$demo_events" || exit 1
  "$build_dir/tools/test_game_server" --script tools/demo_game_script.txt --sound-pack tools/demo_sounds \
    --no-stdin >"$demo_events/out" 2>"$demo_events/log" &
  demo_server_pid=$!
  demo_wait_for_line "$demo_events/out" '^web ' "$demo_server_pid"
  local port ca web
  port=$(awk '/^listening /{print $3; exit}' "$demo_events/out")
  ca=$(awk '/^ca /{print $2; exit}' "$demo_events/out")
  web=$(awk '/^web /{print $2 ":" $3; exit}' "$demo_events/out")
  if [ -z "$port" ] || [ -z "$ca" ] || [ -z "$web" ]; then
    echo "the demo game server did not start:" >&2
    cat "$demo_events/log" >&2
    exit 1
  fi
  # In the background, so that a stop sent to this shell alone is taken at
  # once rather than when the client ends; its standard input stays the
  # terminal's. Started so, the client ignores INT and QUIT: Ctrl-C and
  # Ctrl-\ reach it as the clean-up's TERM.
  TAVLIN_SERVER="localhost:$port" TAVLIN_CA_FILE="$ca" TAVLIN_WEB_HOST="${TAVLIN_WEB_HOST:-$web}" \
    "$@" <&0 &
  demo_client_pid=$!
  local status=0
  demo_stop_taken
  wait "$demo_client_pid" || status=$?
  demo_stop_taken
  demo_client_pid=""
  exit "$status"
}

# A stop: STATUS, unless one came before. Should the shell be about to wait
# for the client, past its last look for a stop, the client's end ends the
# wait: it gets TERM at once.
demo_stopped() {
  [ -n "$demo_stop" ] || demo_stop=$1
  [ -z "$demo_client_pid" ] || kill -TERM "$demo_client_pid" 2>/dev/null || true
}

# The way out, when a stop has come.
demo_stop_taken() {
  [ -z "$demo_stop" ] || exit "$demo_stop"
}

# Until FILE holds a line that REGEX finds, PID has ended, or 30 s have
# passed; a stop takes the way out at once.
demo_wait_for_line() {
  local tries
  for ((tries = 0; tries < 300; tries++)); do
    demo_stop_taken
    if grep -q "$2" "$1" || ! demo_running "$3"; then
      return 0
    fi
    sleep 0.1
  done
}

demo_clean_up() {
  set +e
  # A stop while it runs would end its waits early.
  trap '' HUP INT QUIT TERM
  # Whatever else the shell started in the background ends too: its own
  # list of them.
  local pid pids=("$demo_server_pid" "$demo_client_pid")
  for pid in $(jobs -p); do
    [ "$pid" = "$demo_display_pid" ] || pids+=("$pid")
  done
  demo_end "${pids[@]}"
  # The display last: taken from under the client, it would end the client
  # with a lost connection instead of its quit.
  demo_end "$demo_display_pid"
  [ -z "$demo_events" ] || rm -rf "$demo_events"
}

# Ends PIDs (this shell's children; empty ones are skipped) with TERM and
# waits for them; one that still runs 10 s later (it ignores TERM, or is
# stuck holding it back) gets KILL, so that the shell does not wait for ever.
demo_end() {
  local pid tries
  for pid in "$@"; do
    [ -z "$pid" ] || kill -TERM "$pid" 2>/dev/null
  done
  # A TERM that reaches a child between its fork and its exec is taken by
  # the shell's handler still in place there and lost with the exec: until
  # it has ended, each gets it again, a few times a second.
  for pid in "$@"; do
    [ -n "$pid" ] || continue
    for ((tries = 0; tries < 100; tries++)); do
      demo_running "$pid" || break
      sleep 0.1
      kill -TERM "$pid" 2>/dev/null
    done
    ! demo_running "$pid" || kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}

# Whether PID still runs (one that has ended but is not yet waited for does
# not).
demo_running() {
  local stat
  { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
  # The state follows the program's name, which ends at the last ") ".
  [[ ${stat##*) } != Z* ]]
}
