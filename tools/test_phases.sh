#!/usr/bin/env bash
# The tests of `./build.sh test` after the build: ctest's tests on an X
# display, then each test program whole, then a short run of every libFuzzer
# target under ASan+UBSan (clang only). Stops at the first phase that fails.
# A stop (HUP, INT, QUIT or TERM; only TERM and HUP when run in the
# background) ends the running phase and waits for it.
#   tools/test_phases.sh BUILD_DIR JOBS
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/stoppable_run.sh
source tools/test_programs_whole.sh
build_dir=$1
jobs=$2

# ctest, stopped, ends without its tests; under timeout (with no time limit)
# it runs in a process group of its own, which timeout ends whole when
# stopped. (build.sh runs these phases under reaped_run, which reaps the
# tests that ctest no longer waits for.) A line that nobody reads does not
# end it either, leaving its tests to that reaper: it ignores PIPE (its tests
# still start with every signal at its default), and build.sh's run stops
# it, tests and all, when it sees its output unread.
ctest_run=(env --ignore-signal=PIPE timeout 0 ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" --timeout 300)
if [ -n "${TEST_DISPLAY:-}" ]; then
  export DISPLAY=$TEST_DISPLAY
  stoppable_run "${ctest_run[@]}"
else
  on_own_display "${ctest_run[@]}"
fi

# Each test program once whole in its written order and once shuffled, each
# run on an Xvfb of its own.
test_programs_whole "$build_dir" "$jobs"

# Its build's output goes through the relay of this build, as the build of
# build.sh does.
if command -v clang++ >/dev/null; then
  JOBS=$jobs OUTPUT_RELAY=$build_dir/tools/output_relay/output_relay \
    stoppable_run timeout 0 ./fuzz/smoke.sh "${FUZZ_SECONDS:-5}"
fi
