#!/usr/bin/env bash
# Builds every fuzz target with clang (ASan + UBSan + libFuzzer) and runs each
# one for a short while, from its seed inputs in fuzz/corpus/<name> when it
# has them. Any crash, sanitizer report or failed check ends the script with
# an error.
#   fuzz/smoke.sh [seconds per target, default 20]
# JOBS sets the number of build jobs, as for build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
source tools/build_jobs.sh
jobs=$(build_jobs) || exit 2

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DTAVLIN_FUZZ=ON -DTAVLIN_BUILD_CLIENT=OFF \
  -DTAVLIN_BUILD_TESTS=OFF >/dev/null
targets=()
for source in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build "$build_dir" -j"$jobs" --target "${targets[@]}"

corpus=""
trap '[ -z "$corpus" ] || rm -rf "$corpus" "$corpus.log"' EXIT
for target in "${targets[@]}"; do
  corpus=$(mktemp -d)
  # Seed inputs, when a target has them, are read but never written to: from
  # nothing, a few seconds do not get past a format's headers (an Ogg stream
  # with valid page checksums, an XML header).
  seeds=()
  [ -d "fuzz/corpus/${target%_fuzz}" ] && seeds=("fuzz/corpus/${target%_fuzz}")
  echo "fuzz smoke: $target for ${seconds}s"
  "$build_dir/fuzz/$target" -max_total_time="$seconds" -max_len=4096 "$corpus" "${seeds[@]}" 2>"$corpus.log" || {
    tail -n 60 "$corpus.log"
    exit 1
  }
  tail -n 1 "$corpus.log"
  rm -rf "$corpus" "$corpus.log"
done
