#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine.
#   ./build.sh run    install the packages, build, and start the client
#   ./build.sh test   install the packages, build, and run every test
# Extra variables: BUILD_DIR (default build), TAVLIN_SANITIZE=ON for an
# ASan+UBSan build.
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
  run|test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev ccache
          libwxgtk3.2-dev libssl-dev portaudio19-dev libvorbisidec-dev libogg-dev zlib1g-dev
          xvfb xauth x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_dir=${BUILD_DIR:-build}
jobs=$(nproc)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLIN_SANITIZE="${TAVLIN_SANITIZE:-OFF}"
cmake --build "$build_dir" -j"$jobs"

if [ "$mode" = run ]; then
  exec "$build_dir/client/tavlin" "${@:2}"
fi

# -noreset: by default Xvfb resets whenever its last client leaves, and a GUI
# test program that connects during such a reset is refused (EAGAIN or a
# connection reset), which fails a test that has nothing wrong with it.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" --timeout 300

# A short run of every libFuzzer target under ASan+UBSan (clang only).
if command -v clang++ >/dev/null; then
  ./fuzz/smoke.sh "${FUZZ_SECONDS:-5}"
fi
