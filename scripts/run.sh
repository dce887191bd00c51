#!/bin/sh
# Installs what is missing, builds the program and starts it. Arguments go to the program.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages.txt"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$root/build/run" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIT_TESTS=OFF -DPELORIT_BENCH=OFF >/dev/null
cmake --build "$root/build/run" --target pelorit
exec "$root/build/run/app/pelorit" "$@"
