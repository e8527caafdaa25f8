#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine.
#   ./build.sh run    install the packages, build, and start the client
#   ./build.sh test   install the packages, build, and run every test
# Extra variables: BUILD_DIR (default build, or build-sanitize for the
# sanitizer build), TAVLIN_SANITIZE=ON (or another value CMake takes as
# true) for an ASan+UBSan build, JOBS for the
# number of build and test jobs (default: every core; fewer on a machine
# shared with other work), TEST_DISPLAY to run ctest's tests on that X
# display (say :1) instead of a fresh Xvfb, DEMO_DISPLAY=virtual to run the
# demo of "run" on an X display of its own that nobody sees.
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
  run|test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
source tools/build_jobs.sh
jobs=$(build_jobs) || exit 2

packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev ccache
          libwxgtk3.2-dev libssl-dev portaudio19-dev libvorbisidec-dev libogg-dev zlib1g-dev
          xvfb xauth x11-utils xdotool)
source tools/debian_packages.sh
install_missing_packages "${packages[@]}" || exit

source tools/build_folder.sh
build_dir=$(build_folder)
# Compiler-cache entries name the sources relative to the checkout, so a
# second clone (CI's, a worktree) reuses what an earlier build compiled. With
# debug information ccache would also hash the working directory (it is
# written into the objects); leaving it out is what makes the second clone
# hit. Debuggers then find the sources relative to the build directory.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# Each step of the build ends whole on a stop of this script, a HUP or TERM
# to it alone too, and is over before this script goes on or ends.
source tools/build_step.sh
build_step cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLIN_SANITIZE="${TAVLIN_SANITIZE:-OFF}"
# Output into a pipe may lose its reader (a `| head` that has quit). CMake,
# configuring, then ends at its next line (SIGPIPE, status 141), and so would
# make, building, but naming every step that ended so: the build goes
# through output_relay, which leaves those lines out. The relay is built
# first, alone, its progress lines unshown.
relay=''
if [ -p /dev/stdout ]; then
  build_step cmake --build "$build_dir" -j"$jobs" --target output_relay >/dev/null
  relay=$build_dir/tools/output_relay/output_relay
fi
if [ "$mode" = run ]; then
  # Running needs only these two; the test programs wait for "test".
  relayed_build_step "$relay" cmake --build "$build_dir" -j"$jobs" --target tavlin test_game_server
else
  relayed_build_step "$relay" cmake --build "$build_dir" -j"$jobs"
fi

source tools/game_server_choice.sh

source tools/demo_run.sh

if [ "$mode" = run ]; then
  case "$(game_server_choice "$HOME/.Yorvane/yorvane.cfg" "$build_dir/client/tavlin")" in
    demo) demo_run "$build_dir" "$build_dir/client/tavlin" "${@:2}" ;;
    *) exec "$build_dir/client/tavlin" "${@:2}" ;;
  esac
  exit
fi

# The tests run with a temporary directory of their own, and a private /tmp
# where the system allows it; whatever they leave in either fails the run.
# reaped_run returns only when every process they started has ended (those
# they leave running fail the run), so that a stop (Ctrl-C, Ctrl-\, the
# terminal closed) ends them all before the prompt comes back, and the check
# sees what they left when nothing of theirs runs any more. Should this
# shell be ended in a way no trap sees (KILL), the run notices and ends all
# the same, and removes its TMPDIR, within seconds.
source tools/test_leftovers.sh
status=0
reaped_run=$build_dir/tools/reaped_run
leftovers_run_watched "$reaped_run" /tmp "$reaped_run" tools/test_phases.sh "$build_dir" "$jobs" || status=$?
exit "$status"
