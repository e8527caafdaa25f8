# Every test program of a build run whole, as a developer runs one: once in
# its written order and once shuffled with a fixed seed. ctest starts each
# test in a process of its own, so a test that leans on what an earlier one
# in the same program left (or on running first) only fails here. The runs
# are independent and go several at a time, each on an X display of its own
# (a fresh Xvfb), so that the programs that send synthetic X input do not
# disturb one another.
# Sourced by build.sh; kept apart so that its tests can run it alone.
#
#   test_programs_whole BUILD_DIR JOBS
#     runs every tests/**/*_tests and *_uitests program of BUILD_DIR twice,
#     JOBS runs at a time; prints a line a run, the output of each failed
#     run, and fails when any run failed. TEST_SHUFFLE_SEED (default 1)
#     changes the seed of the shuffled runs.

# Runs the command given on a fresh Xvfb of its own (the server chooses a
# free display number); the command's exit status.
on_own_display() {
  local display_file status=0
  display_file=$(mktemp) || return 1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" >/dev/null 2>&1 &
  local server=$!
  local tries=0
  until [ -s "$display_file" ] && grep -q '^[0-9]' "$display_file"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$server" 2>/dev/null; then
      echo "Xvfb did not start" >&2
      kill "$server" 2>/dev/null
      wait "$server" 2>/dev/null
      rm -f "$display_file"
      return 1
    fi
    sleep 0.05
  done
  DISPLAY=":$(head -n 1 "$display_file")" "$@" || status=$?
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -f "$display_file"
  return "$status"
}

# One whole run: PROGRAM ORDER (written|shuffled) LOG.
test_program_run() {
  local program=$1 order=$2 log=$3
  local flags=()
  [ "$order" = shuffled ] && flags=(--gtest_shuffle "--gtest_random_seed=${TEST_SHUFFLE_SEED:-1}")
  on_own_display timeout 900 "$program" "${flags[@]}" >"$log" 2>&1
}

test_programs_whole() {
  local build_dir=$1 jobs=$2
  local logs
  logs=$(mktemp -d) || return 1
  local programs=()
  mapfile -t programs < <(find "$build_dir/tests" -type f -perm -u+x \( -name '*_tests' -o -name '*_uitests' \) | sort)
  if ((${#programs[@]} == 0)); then
    echo "no test programs in $build_dir/tests" >&2
    rm -rf "$logs"
    return 1
  fi
  local runs=() i=0
  local program order
  for program in "${programs[@]}"; do
    for order in written shuffled; do
      while (($(jobs -rp | wc -l) >= jobs)); do
        wait -n || true
      done
      {
        local status=0
        test_program_run "$program" "$order" "$logs/$i.log" || status=$?
        echo "$status" >"$logs/$i.status"
      } &
      runs+=("$(basename "$program") ($order)")
      i=$((i + 1))
    done
  done
  wait
  local failed=0 n
  for n in "${!runs[@]}"; do
    if [ "$(cat "$logs/$n.status" 2>/dev/null)" = 0 ]; then
      echo "whole run passed: ${runs[$n]}"
    else
      echo "whole run FAILED: ${runs[$n]}"
      tail -n 80 "$logs/$n.log"
      failed=1
    fi
  done
  rm -rf "$logs"
  return "$failed"
}
