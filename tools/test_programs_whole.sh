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
#     JOBS runs at a time, each for 15 minutes at most (BUILD_DIR's
#     tools/time_limit); prints a line when it starts and a line a run as
#     each run ends, and fails when any run failed. For a failed run it
#     prints what failed (the failing tests' names and assertions:
#     tools/failed_test_lines.awk) and the path of its whole log, kept in
#     BUILD_DIR/whole-run-logs (outside the temporary directory, which the
#     test run removes) until the next whole runs; the logs of passed runs
#     are not kept.
#     TEST_SHUFFLE_SEED (default 1) changes the seed of the shuffled runs.
#     A stop (see stoppable_run.sh; a result line that nobody reads is one)
#     ends every run (program, time limit and display), waits for them, and
#     returns 128 + the stop's number, printing nothing more; the logs of
#     the runs that failed before it are kept, and no other.
#   on_own_display COMMAND [ARG...]
#     COMMAND's status, run on a fresh Xvfb of its own (the server chooses a
#     free display number). A stop ends COMMAND and the Xvfb, waits for
#     both, and returns 128 + the stop's number.

whole_runs_tools=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
source "$whole_runs_tools/stoppable_run.sh"

on_own_display() {
  stop_guarded on_own_display_guarded "$@"
}

on_own_display_guarded() {
  local display_file server status=0 tries=0
  display_file=$(mktemp) || return 1
  # -noreset: by default Xvfb resets whenever its last client leaves, and a
  # GUI test program that connects during such a reset is refused (EAGAIN or
  # a connection reset), which fails a test that has nothing wrong with it.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" >/dev/null 2>&1 &
  server=$!
  stop_started "$server"
  until stop_requested || { [ -s "$display_file" ] && grep -q '^[0-9]' "$display_file"; }; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$server" 2>/dev/null; then
      echo "Xvfb did not start" >&2
      status=1
      break
    fi
    sleep 0.05
  done
  if ! stop_requested && [ "$status" = 0 ]; then
    DISPLAY=":$(head -n 1 "$display_file")" stoppable_run "$@" || status=$?
  fi
  kill -TERM "$server" 2>/dev/null || true
  stop_wait "$server" || true
  rm -f "$display_file"
  return "$status"
}

# One whole run: TIME_LIMIT PROGRAM ORDER (written|shuffled) LOG. The time
# limit ends the program (with what it started) when it gets TERM itself,
# however soon after its start, and waits for it.
test_program_run() {
  local time_limit=$1 program=$2 order=$3 log=$4
  local flags=()
  [ "$order" = shuffled ] && flags=(--gtest_shuffle "--gtest_random_seed=${TEST_SHUFFLE_SEED:-1}")
  on_own_display "$time_limit" 900 "$program" "${flags[@]}" >"$log" 2>&1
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
  local logs
  logs="$(cd "$build_dir" && pwd)/whole-run-logs" || return 1
  rm -rf "$logs"
  mkdir "$logs" || return 1
  local runs=() run_logs=() statuses=() status=0 failed=0
  stop_guarded test_programs_whole_guarded "$jobs" "$logs" "$build_dir/tools/time_limit" "${programs[@]}" ||
    status=$?
  [ "$failed" != 0 ] || rm -rf "$logs"
  [ "$status" = 0 ] || return "$status"
  return "$failed"
}

# The runs, JOBS at a time, in the caller's `runs` (their names), `run_logs`,
# `statuses` and `failed`, each result printed as its run ends: JOBS LOGS
# TIME_LIMIT PROGRAM... A stop ends them, and the runs not yet started are
# not.
test_programs_whole_guarded() {
  local jobs=$1 logs=$2 time_limit=$3
  shift 3
  local -A running=()
  local i=0 program order pid
  for program in "$@"; do
    for order in written shuffled; do
      while ! stop_requested && ((${#running[@]} >= jobs)); do
        whole_runs_wait
      done
      stop_requested && break 2
      # Program names are build targets': no two alike.
      run_logs+=("$logs/$(basename "$program").$order.log")
      test_program_run "$time_limit" "$program" "$order" "${run_logs[$i]}" &
      running[$!]=$i
      stop_started "$!"
      runs+=("$(basename "$program") ($order)")
      i=$((i + 1))
    done
  done
  # The last runs, each result as its run ends.
  while ((${#running[@]})); do
    if stop_requested; then
      for pid in "${!running[@]}"; do
        whole_run_ended "$pid"
      done
    else
      whole_runs_wait
    fi
  done
}

# Until a run of the caller's `running` ends (or a stop comes), then done
# with those that have ended. A plain wait for a run's number then gives its
# status, which the shell keeps once it has reaped it.
whole_runs_wait() {
  local pid
  wait -n 2>/dev/null || true
  for pid in "${!running[@]}"; do
    kill -0 "$pid" 2>/dev/null || whole_run_ended "$pid"
  done
}

# The run PID, of the caller's `running`, has ended or is being ended: its
# status, once it has ended, goes into `statuses`, it is no longer running,
# and its result is printed, unless a stop ended it (its log then goes).
# A failed run sets the caller's `failed`.
whole_run_ended() {
  local n=${running[$1]}
  statuses[n]=0
  stop_wait "$1" || statuses[n]=$?
  unset "running[$1]"
  if stop_requested; then
    rm -f "${run_logs[n]}"
    return 0
  fi
  [ "${statuses[n]}" = 0 ] || failed=1
  whole_run_report "$n" || stop_output_lost
  [ "${statuses[n]}" != 0 ] || rm -f "${run_logs[n]}"
}

# The result of run N; fails when it could not be written (bash's own
# complaint of that is left out: the stop says what happened).
whole_run_report() {
  if [ "${statuses[$1]}" = 0 ]; then
    echo "whole run passed: ${runs[$1]}" 2>/dev/null
  else
    echo "whole run FAILED: ${runs[$1]}" 2>/dev/null &&
      awk -f "$whole_runs_tools/failed_test_lines.awk" "${run_logs[$1]}" &&
      echo "whole log: ${run_logs[$1]}" 2>/dev/null
  fi
}
