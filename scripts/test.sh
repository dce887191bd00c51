#!/bin/sh
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages.txt" "$root/scripts/test-packages.txt"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELORIT_SANITIZE=ON >/dev/null
cmake --build "$root/build/test"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
cd "$root/build/test"
ctest --output-on-failure -j "$(nproc)" "$@"

# The readers of outside input under libFuzzer (clang): a fixed, short run of each target over
# its seed corpus. New inputs go to a scratch folder; the corpora in the repository stay as
# they are.
CXX=clang++ cmake -S "$root/tests/fuzz" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build/fuzz"
for target in project_file display_reply display_commands discovery_datagram spot_script settings_file \
              emulator_request anim_file picture_file; do
  work=$(mktemp -d)
  if "$root/build/fuzz/${target}_fuzz" -runs=2500 -max_len=400000 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/" "$work" "$root/tests/fuzz/corpus/$target" >"$work/log" 2>&1; then
    echo "$target: $(grep -E '^Done' "$work/log")"
    rm -rf "$work"
  else
    cat "$work/log"
    echo "fuzzing $target failed; inputs kept in $work"
    exit 1
  fi
done
