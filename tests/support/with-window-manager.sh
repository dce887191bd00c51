#!/bin/sh
# Runs a test program on an X server of its own (Xvfb) with a window manager that draws title
# bars (openbox), as the operator's desktop does. Exits 77 (skipped) when either is missing.
# The program itself waits until the window manager frames its windows.
set -eu
for tool in xvfb-run openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed: window-manager tests skipped"
        exit 77
    fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/run"
chmod 700 "$tmp/run"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb
# No session bus: the tests need none, and libdbus leaks what it allocated trying one.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-bus"
status=0
xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    status=0
    "$@" || status=$?
    kill "$wm" 2>/dev/null || true
    exit "$status"
' sh "$@" || status=$?
exit "$status"
