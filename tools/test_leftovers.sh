# What a run of the tests leaves behind. The run gets a TMPDIR of its own,
# which every test and every program it starts makes its temporary files
# under; afterwards that directory must be empty, and the shared temporary
# directory (/tmp) must hold nothing new of the project's (tavlin-*,
# tavlin_*, anything named after the game), whatever TMPDIR said.
# Sourced by build.sh; kept apart so that its tests can run it alone.
#
#   leftovers_start [SHARED]   makes the run's directory, prints its path,
#                              and notes what SHARED (default /tmp) holds
#   leftovers_check DIR [SHARED]
#                              lists on standard error what the run left in
#                              DIR and SHARED and fails when it left any

leftovers_of_project() {
  find "$1" -mindepth 1 -maxdepth 1 \( -iname 'tavlin*' -o -iname '*yorvane*' \) -printf '%p\n' 2>/dev/null | sort
}

leftovers_start() {
  local shared=${1:-/tmp}
  local dir
  dir=$(mktemp -d "$shared/tavlin-test-run-XXXXXX") || return 1
  leftovers_of_project "$shared" | grep -vxF "$dir" >"$dir.before" || true
  echo "$dir"
}

leftovers_check() {
  local dir=$1 shared=${2:-/tmp}
  local left_here left_shared
  left_here=$(find "$dir" -mindepth 1 -maxdepth 1 -printf '%p\n' | sort)
  left_shared=$(leftovers_of_project "$shared" | grep -vxF -e "$dir" -e "$dir.before" |
    comm -13 "$dir.before" - || true)
  rm -f "$dir.before"
  if [ -z "$left_here" ] && [ -z "$left_shared" ]; then
    return 0
  fi
  echo "The tests left temporary files behind:" >&2
  [ -z "$left_here" ] || echo "$left_here" | sed 's/^/  /' >&2
  [ -z "$left_shared" ] || echo "$left_shared" | sed 's/^/  /' >&2
  return 1
}
