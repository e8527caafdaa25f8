# The Debian packages that build.sh needs, installed when some are missing:
# with apt-get as root, through sudo for another user. A user without sudo
# cannot install them: the missing ones are named, with the command that
# installs them as root, and the run ends there, before any work.
# Sourced by build.sh; kept apart so that its tests can run it alone, with
# commands of their own in place of dpkg-query, id, sudo and apt-get.
#
#   debian_packages_missing_status
#     the status that install_missing_packages fails with when it could not
#     install them (3)
#   install_missing_packages PACKAGE...
#     installs those of PACKAGE that are not installed; fails with
#     apt-get's (or sudo's) status when that fails, and with
#     debian_packages_missing_status, saying what to do on standard error,
#     when this user has no sudo.

debian_packages_missing_status=3

install_missing_packages() {
  local missing=() package
  for package in "$@"; do
    [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = "install ok installed" ] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  local as_root=()
  if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Only root can install them here (there is no sudo). Install them as root, then run build.sh again:" >&2
      echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
      return "$debian_packages_missing_status"
    fi
    as_root=(sudo)
  fi
  "${as_root[@]}" apt-get update || return
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
