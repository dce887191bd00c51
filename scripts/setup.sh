#!/bin/sh
# Installs the Debian packages of the given lists that are missing (default: the program's
# own, scripts/packages.txt). Installing needs root: through sudo when not run as root.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ "$#" -gt 0 ] || set -- "$here/packages.txt"
missing=""
for list in "$@"; do
  for p in $(grep -v '^#' "$list"); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Installing packages needs root: run this script as root, or install sudo." >&2
    exit 1
  fi
  sudo="sudo"
fi
# sudo resets the environment: the setting goes through env on the command line.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
