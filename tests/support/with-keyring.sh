#!/bin/sh
# Runs a test program with its own session bus and an unlocked keyring in a private home.
# The program runs as a child, not through exec, so the folder is removed when it ends.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -p "$tmp/home" "$tmp/run"
chmod 700 "$tmp/run"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/home/.local/share"
export QT_QPA_PLATFORM=offscreen PELORIT_KEYRING=1
status=0
dbus-run-session -- sh -c 'echo keyring-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; exec "$@"' sh "$@" || status=$?
exit "$status"
