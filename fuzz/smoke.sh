#!/usr/bin/env bash
# Builds every fuzz target with clang (ASan + UBSan + libFuzzer) in a build
# folder of its own (FUZZ_BUILD_DIR, default build-fuzz) and runs each one
# for a short while, from its seed inputs in fuzz/corpus/<name> when it has
# them. Any crash, sanitizer report or failed check ends the script with an
# error. Prints a line a target (libFuzzer's last); the targets' whole output
# goes to smoke.log in the build folder.
#   fuzz/smoke.sh [seconds per target, default 20]
# JOBS sets the number of build jobs, as for build.sh. OUTPUT_RELAY, the
# built tools/output_relay of another build (the test run of build.sh gives
# its own), takes the build's output when that goes into a pipe, as in
# build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
source tools/build_jobs.sh
jobs=$(build_jobs) || exit 2
source tools/build_step.sh

CC=clang CXX=clang++ build_step cmake -S . -B "$build_dir" -DTAVLIN_FUZZ=ON -DTAVLIN_BUILD_CLIENT=OFF \
  -DTAVLIN_BUILD_TESTS=OFF >/dev/null
targets=()
for source in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
relayed_build_step "${OUTPUT_RELAY:-}" cmake --build "$build_dir" -j"$jobs" --target "${targets[@]}"

# What the targets write (the code under test logs every malformed input it
# drops: some 100 000 to 300 000 lines, tens of megabytes, in 5 seconds a
# target) goes to one file beside the build, not to the terminal; the
# terminal gets each target's result line.
build_path=$(cd "$build_dir" && pwd)
log="$build_path/smoke.log"
: >"$log"
echo "fuzz smoke: ${#targets[@]} targets, ${seconds}s each; their output goes to $log"
corpus=""
trap '[ -z "$corpus" ] || rm -rf "$corpus" "$corpus.log"' EXIT
for target in "${targets[@]}"; do
  corpus=$(mktemp -d)
  # Seed inputs, when a target has them, are read but never written to: from
  # nothing, a few seconds do not get past a format's headers (an Ogg stream
  # with valid page checksums, an XML header).
  seeds=()
  [ -d "fuzz/corpus/${target%_fuzz}" ] && seeds=("fuzz/corpus/${target%_fuzz}")
  echo "== $target" >>"$log"
  # libFuzzer reports on standard error, the code under test logs on
  # standard output; the report is kept apart for the terminal, then added.
  status=0
  # An input that fails is written into the build folder, never into the
  # checkout.
  "$build_dir/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -artifact_prefix="$build_path/" \
    "$corpus" "${seeds[@]}" \
    >>"$log" 2>"$corpus.log" || status=$?
  cat "$corpus.log" >>"$log"
  if [ "$status" != 0 ]; then
    echo "fuzz smoke: $target FAILED (status $status):"
    tail -n 60 "$corpus.log"
    echo "fuzz smoke: the whole output is in $log"
    exit 1
  fi
  echo "fuzz smoke: $target: $(tail -n 1 "$corpus.log")"
  rm -rf "$corpus" "$corpus.log"
done
