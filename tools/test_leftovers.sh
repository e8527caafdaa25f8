# What a run of the tests leaves behind, judged on what the run itself made
# and nothing else: other test runs, the demo's game server and test programs
# started by hand may make files of the project's in /tmp at the same time.
# Sourced by build.sh; kept apart so that its tests can run it alone.
#
#   leftovers_run SHARED COMMAND [ARG...]
#     runs COMMAND with a TMPDIR of its own, a fresh directory under SHARED
#     (the shared temporary directory, /tmp), under which every test and
#     every program it starts makes its temporary files. Where the system
#     allows it, COMMAND also gets a private SHARED: an empty one of its own
#     that nothing else sees and that goes away with it, so that whatever of
#     the project's (tavlin*, anything named after the game) is in it
#     afterwards was made by the run. Elsewhere it says so, and only TMPDIR
#     is judged. Afterwards TMPDIR must be empty and the private SHARED hold
#     nothing of the project's but TMPDIR; what is left is listed on
#     standard error and fails the run (status 1). The status is COMMAND's
#     when COMMAND fails. A run that removed its TMPDIR fails too, saying
#     so. A stop (see stoppable_run.sh) gives COMMAND TERM and waits for it;
#     the status is then 128 + the stop's number. TMPDIR is removed in any
#     case.
#   leftovers_run_watched REAPED_RUN SHARED COMMAND [ARG...]
#     leftovers_run SHARED COMMAND [ARG...] under REAPED_RUN (the built
#     tools/reaped_run), a child of this shell that outlives it: however this
#     shell ends, KILL included (which no trap sees, and which `su` sends the
#     command it ran when it is stopped itself), REAPED_RUN sees it go and
#     stops the run, which ends what it started and removes its TMPDIR. So
#     does the end of the reading of this shell's standard output (a
#     `| head` that has quit): the run then ends with status 141.
#
# The private SHARED is a file system of its own (tmpfs) mounted over it in a
# mount namespace of the run's own: as root directly, else in a user
# namespace, inside which the run is mapped back to its own user and group
# (files keep their owner, and root's are nobody's). It is not used when
# COMMAND's working directory, or a path among its arguments, lies inside
# SHARED, which the mount would hide.

leftovers_script=$(realpath "${BASH_SOURCE[0]}")
source "$(dirname "$leftovers_script")/stoppable_run.sh"

# Names read NUL-separated, written one a line, sorted, the way the client
# quotes outside text in its log: the backslash and every byte outside
# 32-126 as \xHH. A test may leave any name; none may start a line of its
# own in the report or reach the terminal.
printable_names() {
  LC_ALL=C perl -0 -ne 'chomp; s/([^\x20-\x5b\x5d-\x7e])/sprintf("\\x%02x", ord $1)/ge; print "$_\n"' | sort
}

leftovers_of_project() {
  find "$1" -mindepth 1 -maxdepth 1 \( -iname 'tavlin*' -o -iname '*yorvane*' \) -print0 2>/dev/null | printable_names
}

# Becomes COMMAND in a mount namespace with an empty tmpfs over SHARED
# (the shell is replaced, so that a stop reaches COMMAND itself):
# SHARED COMMAND [ARG...]. Fails without running it where that is not
# possible.
leftovers_in_private() {
  local shared=$1
  shift
  local mount_over='mount -t tmpfs -o mode=1777 tavlin-test-tmp "$0"'
  if [ "$(id -u)" = 0 ]; then
    exec unshare --mount --propagation private \
      bash -c "$mount_over"' && exec "$@"' "$shared" "$@"
  else
    exec unshare --user --map-root-user --mount --propagation private \
      bash -c "$mount_over"' && exec unshare --user --map-user="$1" --map-group="$2" "${@:3}"' \
      "$shared" "$(id -u)" "$(id -g)" "$@"
  fi
}

# Whether COMMAND can have a private SHARED: SHARED COMMAND [ARG...].
leftovers_can_be_private() {
  local shared path
  shared=$(realpath "$1") || return 1
  shift
  for path in "$PWD" "$@"; do
    [ -e "$path" ] || continue
    case "$(realpath "$path")" in
      "$shared"/*) return 1 ;;
    esac
  done
  (leftovers_in_private "$shared" true) 2>/dev/null
}

# The part of the run inside its namespace (or without one):
# SHARED RUN PRIVATE(yes|no) COMMAND [ARG...].
leftovers_inside() {
  stop_guarded leftovers_inside_guarded "$@"
}

leftovers_inside_guarded() {
  local shared=$1 run=$2 private=$3
  shift 3
  mkdir -p -m 700 "$run" || return 1
  export TMPDIR=$run
  local status=0
  stoppable_run "$@" || status=$?
  ! stop_requested || return 0
  local left=''
  if [ -L "$run" ] || [ ! -d "$run" ]; then
    echo "The tests removed their temporary directory $run: what they left in it cannot be judged." >&2
    [ "$status" != 0 ] || status=1
  elif ! left=$(find "$run" -mindepth 1 -maxdepth 1 -print0 | printable_names); then
    echo "The tests' temporary directory $run could not be listed: what they left in it cannot be judged." >&2
    [ "$status" != 0 ] || status=1
  fi
  if [ "$private" = yes ]; then
    left+=$'\n'$(leftovers_of_project "$shared" | grep -vxF "$run" || true)
  fi
  left=$(echo "$left" | sed '/^$/d')
  if [ -n "$left" ]; then
    echo "The tests left temporary files behind:" >&2
    echo "$left" | sed 's/^/  /' >&2
    [ "$status" != 0 ] || status=1
  fi
  return "$status"
}

leftovers_run() {
  stop_guarded leftovers_run_guarded "$@"
}

leftovers_run_guarded() {
  local shared=$1
  shift
  local run status=0
  run=$(mktemp -d "$shared/tavlin-test-run-XXXXXX") || return 1
  if leftovers_can_be_private "$shared" "$@"; then
    echo "The tests run with a private $shared of their own."
    stoppable_run leftovers_in_private "$shared" \
      bash -c 'source "$0" && leftovers_inside "$@"' "$leftovers_script" "$shared" "$run" yes "$@" || status=$?
  else
    echo "The tests share $shared with the rest of this machine: only their own TMPDIR is checked for leftovers."
    stoppable_run leftovers_inside "$shared" "$run" no "$@" || status=$?
  fi
  # Inside the guard: a stop now still lets the folder go.
  rm -rf "$run"
  return "$status"
}

leftovers_run_watched() {
  local reaped_run=$1
  shift
  stoppable_run "$reaped_run" --stop-when-output-unread \
    bash -c 'set -euo pipefail; source "$0"; leftovers_run "$@"' "$leftovers_script" "$@"
}
