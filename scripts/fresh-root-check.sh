#!/bin/sh
# Checks the README's two commands as a new user meets them: makes a fresh Debian 12 minimal
# root (debootstrap from this machine's own apt sources), copies a clean checkout of this
# repository in, and, as a normal user with sudo, runs
#   1. the program's command in its headless form (the virtual screen installed as the README
#      says, then `xvfb-run -a ./scripts/run.sh --demo`), ended with SIGTERM once its window
#      shows, with a screenshot of that window kept;
#   2. `./scripts/test.sh` (every test and the fuzz step).
# Run it before every change of the package lists or the link line.
#
#   sudo ./scripts/fresh-root-check.sh [FOLDER]
#
# FOLDER (default /var/tmp/pelorit-fresh-root) is made anew; the log, both commands' wall
# times and the screenshot are left in FOLDER.out/. Needs root, debootstrap (installed when
# missing) and a network path to the apt mirror.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/var/tmp/pelorit-fresh-root}
out="$root.out"

if [ "$(id -u)" -ne 0 ]; then
  echo "Run this check as root (it makes a root folder and mounts into it)." >&2
  exit 1
fi
command -v debootstrap >/dev/null 2>&1 || {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
}

# The mirror of this machine's own bookworm suite, from either form of apt's sources.
mirror=""
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  mirror=$(awk '/^URIs:/{u=$2} /^Suites:/{if ($0 ~ /bookworm( |$)/ && u !~ /security/) {print u; exit}}' "$f")
  [ -n "$mirror" ] && break
done
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1=="deb" && $3=="bookworm" {print $2; exit}' /etc/apt/sources.list)
fi
[ -n "$mirror" ] || { echo "No bookworm mirror in this machine's apt sources." >&2; exit 1; }

cleanup() {
  for m in dev/shm dev/pts dev sys proc; do
    mountpoint -q "$root/$m" 2>/dev/null && umount -l "$root/$m"
  done
  return 0
}
trap cleanup EXIT INT TERM

cleanup
rm -rf "$root" "$out"
mkdir -p "$root" "$out"
log="$out/log"
echo "Fresh root in $root from $mirror; log in $log"

debootstrap --variant=minbase bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1 || {
  tail -20 "$out/debootstrap.log"; exit 1; }

# The same sources and fetch settings as this machine (a dated snapshot mirror needs them);
# the hosts file that every installed Debian has.
rm -f "$root/etc/apt/sources.list"
cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null || true
[ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$root/etc/apt/"
for f in /etc/apt/apt.conf.d/*; do
  grep -q '^Acquire::' "$f" 2>/dev/null && cp "$f" "$root/etc/apt/apt.conf.d/"
done
printf '127.0.0.1\tlocalhost\n127.0.1.1\tfresh-root\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
echo fresh-root >"$root/etc/hostname"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount -t devpts devpts "$root/dev/pts"
mount -t tmpfs shm "$root/dev/shm"

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

# A normal user who may use sudo, as the README expects; sudo itself is all that is added.
in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
               DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sudo' >>"$log" 2>&1
in_root useradd -m -s /bin/sh newuser
echo 'newuser ALL=(ALL) NOPASSWD:ALL' >"$root/etc/sudoers.d/newuser"
chmod 0440 "$root/etc/sudoers.d/newuser"
git clone -q --no-hardlinks "$repo" "$root/home/newuser/pelorit"
in_root chown -R newuser:newuser /home/newuser/pelorit

as_user() { chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/newuser \
              LANG=C.UTF-8 USER=newuser /usr/bin/setpriv --reuid=newuser --regid=newuser --init-groups \
              sh -c "cd /home/newuser/pelorit && $1"; }
now() { date +%s; }

# 1. The program, headless: the virtual screen as the README installs it, then its command.
#    xwininfo and xwd only watch for the window and take its picture (the check's own tools,
#    installed after the virtual screen).
echo "== 1: xvfb-run -a ./scripts/run.sh --demo" | tee -a "$log"
as_user 'sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth' >>"$log" 2>&1
in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends x11-utils x11-apps' >>"$log" 2>&1
start=$(now)
as_user 'xvfb-run -a sh -c "
  ./scripts/run.sh --demo & pid=\$!
  shown=no
  for i in \$(seq 1 7200); do
    kill -0 \$pid 2>/dev/null || break
    if xwininfo -root -tree 2>/dev/null | grep -q \"Pelorit\"; then shown=yes; break; fi
    sleep 1
  done
  if [ \$shown = yes ]; then
    echo \"window shown after \$i s\"
    sleep 5
    xwd -root -silent >/tmp/window.xwd
    kill -TERM \$pid
  fi
  wait \$pid; rc=\$?
  echo \"program ended with \$rc\"
  [ \$shown = yes ] && [ \$rc -eq 0 ]
"' >>"$log" 2>&1 && run_ok=yes || run_ok=no
run_time=$(( $(now) - start ))
[ -f "$root/tmp/window.xwd" ] && cp "$root/tmp/window.xwd" "$out/window.xwd"
grep -E 'window shown|program ended' "$log" | tail -2

# 2. Every test and the fuzz step.
echo "== 2: ./scripts/test.sh" | tee -a "$log"
start=$(now)
as_user './scripts/test.sh' >>"$log" 2>&1 && test_ok=yes || test_ok=no
test_time=$(( $(now) - start ))

{
  echo "run.sh (headless, until SIGTERM after the window): $run_ok, ${run_time} s"
  echo "test.sh: $test_ok, ${test_time} s"
  grep -E 'tests passed|tests failed' "$log" | tail -1
  grep -E '^[a-z_]+: Done' "$log"
} | tee "$out/summary"
[ "$run_ok" = yes ] && [ "$test_ok" = yes ]
