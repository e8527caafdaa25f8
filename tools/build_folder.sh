# The folder build.sh builds in: BUILD_DIR when set, else build-sanitize for
# the sanitizer build and build for the normal one. The sanitizer build keeps
# a folder of its own, so that switching between the two does not rebuild
# either.
# Sourced by build.sh; kept apart so that its tests can run it alone.
#
#   cmake_true VALUE   whether CMake's if() takes VALUE, a variable's value,
#                      as true: anything but the empty string, 0, N, NO,
#                      OFF, FALSE and IGNORE in any case, and NOTFOUND and
#                      *-NOTFOUND in upper case only (so 1, on, Yes, y, 2,
#                      -1, notfound and x-notfound are true)
#   build_folder       prints the folder, from BUILD_DIR and TAVLIN_SANITIZE

cmake_true() {
  case "$1" in
    NOTFOUND | *-NOTFOUND) return 1 ;;
  esac
  case "${1^^}" in
    '' | 0 | N | NO | OFF | FALSE | IGNORE) return 1 ;;
  esac
}

build_folder() {
  if cmake_true "${TAVLIN_SANITIZE:-OFF}"; then
    echo "${BUILD_DIR:-build-sanitize}"
  else
    echo "${BUILD_DIR:-build}"
  fi
}
