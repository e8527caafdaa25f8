# Every test program of a build run whole, as a developer runs one: once in
# its written order and once shuffled with a fixed seed. ctest starts each
# test in a process of its own, so a test that leans on what an earlier one
# in the same program left (or on running first) only fails here. The runs
# are independent and go several at a time, each on an X display of its own
# (a fresh Xvfb), so that the programs that send synthetic X input do not
# disturb one another.
# Sourced by the test run; kept apart so that its tests can run it alone.
#
#   test_programs_whole BUILD_DIR JOBS
#     runs every tests/**/*_tests and *_uitests program of BUILD_DIR twice,
#     JOBS runs at a time; prints a line when it starts and a line a run, the
#     output of each failed run, and fails when any run failed.
#     TEST_SHUFFLE_SEED (default 1) changes the seed of the shuffled runs.
#     On INT or TERM it ends every run (program, time limit and display),
#     waits for them, and returns 130 or 143, printing nothing more.
#   on_own_display COMMAND [ARG...]
#     COMMAND's status, run on a fresh Xvfb of its own (the server chooses a
#     free display number). On TERM (INT too, when run in the foreground)
#     it ends COMMAND and the Xvfb, waits for both, and returns 143 or 130.

source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/stoppable_run.sh"

on_own_display() {
  local own_saved own_display_file own_server='' own_caught=0 own_signals=0 own_seen own_status=0
  own_saved=$(trap -p INT TERM)
  trap 'own_caught=130; own_signals=$((own_signals + 1)); kill -TERM $own_server 2>/dev/null || true' INT
  trap 'own_caught=143; own_signals=$((own_signals + 1)); kill -TERM $own_server 2>/dev/null || true' TERM
  own_display_file=$(mktemp) || return 1
  # -noreset: by default Xvfb resets whenever its last client leaves, and a
  # GUI test program that connects during such a reset is refused (EAGAIN or
  # a connection reset), which fails a test that has nothing wrong with it.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$own_display_file" >/dev/null 2>&1 &
  own_server=$!
  local tries=0
  until [ "$own_caught" != 0 ] || { [ -s "$own_display_file" ] && grep -q '^[0-9]' "$own_display_file"; }; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$own_server" 2>/dev/null; then
      echo "Xvfb did not start" >&2
      own_status=1
      break
    fi
    sleep 0.05
  done
  if [ "$own_caught" = 0 ] && [ "$own_status" = 0 ]; then
    # stoppable_run takes the stops while the command runs, and puts this
    # function's handlers back afterwards.
    DISPLAY=":$(head -n 1 "$own_display_file")" stoppable_run "$@" || own_status=$?
    case "$own_status" in 130 | 143) own_caught=$own_status ;; esac
  fi
  kill -TERM "$own_server" 2>/dev/null || true
  while :; do
    own_seen=$own_signals
    wait "$own_server" 2>/dev/null || true
    [ "$own_seen" != "$own_signals" ] || break
  done
  rm -f "$own_display_file"
  trap - INT TERM
  eval "$own_saved"
  if [ "$own_caught" != 0 ]; then
    return "$own_caught"
  fi
  return "$own_status"
}

# One whole run: PROGRAM ORDER (written|shuffled) LOG. timeout ends the
# program (with what it started) when it gets TERM itself.
test_program_run() {
  local program=$1 order=$2 log=$3
  local flags=()
  [ "$order" = shuffled ] && flags=(--gtest_shuffle "--gtest_random_seed=${TEST_SHUFFLE_SEED:-1}")
  on_own_display timeout 900 "$program" "${flags[@]}" >"$log" 2>&1
}

test_programs_whole() {
  local build_dir=$1 jobs=$2
  local programs=()
  mapfile -t programs < <(find "$build_dir/tests" -type f -perm -u+x \( -name '*_tests' -o -name '*_uitests' \) | sort)
  if ((${#programs[@]} == 0)); then
    echo "no test programs in $build_dir/tests" >&2
    return 1
  fi
  echo "Running each of the ${#programs[@]} test programs whole, in its written order and shuffled, $jobs at a time."
  local whole_saved whole_logs whole_caught=0 whole_signals=0 whole_seen
  local -A whole_running=()
  local whole_status=()
  whole_logs=$(mktemp -d) || return 1
  whole_saved=$(trap -p INT TERM)
  trap 'whole_caught=130; whole_signals=$((whole_signals + 1)); kill -TERM "${!whole_running[@]}" 2>/dev/null || true' INT
  trap 'whole_caught=143; whole_signals=$((whole_signals + 1)); kill -TERM "${!whole_running[@]}" 2>/dev/null || true' TERM
  local runs=() i=0 program order pid status
  for program in "${programs[@]}"; do
    for order in written shuffled; do
      while [ "$whole_caught" = 0 ] && ((${#whole_running[@]} >= jobs)); do
        # Until a run ends (or a stop comes); a plain wait for its number
        # then gives its status, which the shell keeps once it has reaped it.
        wait -n 2>/dev/null || true
        for pid in "${!whole_running[@]}"; do
          kill -0 "$pid" 2>/dev/null && continue
          status=0
          wait "$pid" || status=$?
          whole_status[${whole_running[$pid]}]=$status
          unset "whole_running[$pid]"
        done
      done
      [ "$whole_caught" = 0 ] || break 2
      test_program_run "$program" "$order" "$whole_logs/$i.log" &
      whole_running[$!]=$i
      # A stop that came before the run's number was known.
      [ "$whole_caught" = 0 ] || kill -TERM "$!" 2>/dev/null || true
      runs+=("$(basename "$program") ($order)")
      i=$((i + 1))
    done
  done
  for pid in "${!whole_running[@]}"; do
    # A trapped signal ends `wait` early; only a wait that no signal broke
    # saw the run end.
    while :; do
      whole_seen=$whole_signals
      status=0
      wait "$pid" || status=$?
      [ "$whole_seen" != "$whole_signals" ] || break
    done
    whole_status[${whole_running[$pid]}]=$status
  done
  trap - INT TERM
  eval "$whole_saved"
  if [ "$whole_caught" != 0 ]; then
    rm -rf "$whole_logs"
    return "$whole_caught"
  fi
  local failed=0 n
  for n in "${!runs[@]}"; do
    if [ "${whole_status[$n]:-1}" = 0 ]; then
      echo "whole run passed: ${runs[$n]}"
    else
      echo "whole run FAILED: ${runs[$n]}"
      tail -n 80 "$whole_logs/$n.log"
      failed=1
    fi
  done
  rm -rf "$whole_logs"
  return "$failed"
}
