# A display of the demo's own that nobody sees (an Xvfb), for
# DEMO_DISPLAY=virtual: the demo on a machine without a display.
# Sourced by demo_run.sh, whose waiting it uses.
#
#   demo_display_start FOLDER
#     starts the X server, notes its process in demo_display_pid, and points
#     what this shell starts next at it (DISPLAY, XAUTHORITY). It lets in
#     only the holders of a key made for this run, kept in FOLDER with what
#     the server says. Fails, saying why on standard error, when the server
#     did not start.
#
# The server runs in a session of its own, out of the terminal's reach: the
# terminal sends its Ctrl-C and its hang-up to the foreground process group,
# and an X server takes INT as its end and HUP as a reset that drops its
# clients, whatever a script set for them, so the client would die of a
# lost display instead of quitting. The demo ends it itself, with TERM, once
# the client has ended. A command started in the background of a script
# leads no process group, so setsid makes the server itself the leader,
# without a fork, and $! is the server's.

demo_display_start() {
  local folder=$1 key number
  key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server reads its keys when it starts, and takes every one in its
  # file whatever display it is written for; a client looks up the key of
  # its own display, whose number the server chooses (a free one) as it
  # starts. So the two have a file each.
  (umask 077 && : >"$folder/display-keys" && : >"$folder/Xauthority") || return 1
  xauth -q -f "$folder/display-keys" add :0 . "$key" || return 1
  # -noreset: else the server resets whenever its last client leaves, and
  # refuses one that connects meanwhile.
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -auth "$folder/display-keys" \
    3>"$folder/display" >/dev/null 2>"$folder/display-log" &
  demo_display_pid=$!
  demo_wait_for_line "$folder/display" '^[0-9]' "$demo_display_pid"
  number=$(head -n 1 "$folder/display")
  if ! [[ $number =~ ^[0-9]+$ ]]; then
    echo "the demo's virtual display did not start:" >&2
    cat "$folder/display-log" >&2
    return 1
  fi
  xauth -q -f "$folder/Xauthority" add ":$number" . "$key" || return 1
  export DISPLAY=":$number" XAUTHORITY="$folder/Xauthority"
}
