#!/usr/bin/env bash
# Builds the fill-array fuzz target with clang 14 (libFuzzer, address and
# undefined-behaviour sanitizers) and runs it from the corpus for a bounded
# time. Exits non-zero when the fuzzer finds a crash or a broken invariant.
# Usage: scripts/fuzz.sh [seconds, default 60]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
bash scripts/install_packages.sh clang-14 libclang-rt-14-dev

build=build/fuzz
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DFENNICK_BUILD_TESTS=OFF -DFENNICK_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags -fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" --target fennick_host -j"$(nproc)"
clang++-14 -std=c++20 $flags -fsanitize=fuzzer -I. fuzz/fill_array_fuzz.cpp \
  "$build/libfennick_host.a" "$build/libfennick_core.a" -o "$build/fill_array_fuzz"

# New inputs go to a scratch directory; the corpus in the repository stays small.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The fuzzer's own log goes to a file; a short summary is printed.
log="$build/fill_array_fuzz.log"
status=0
"$build/fill_array_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$work" fuzz/corpus >"$log" 2>&1 || status=$?
echo "fill_array_fuzz: exit $status, $(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?') runs," \
  "$(grep -Eo 'cov: [0-9]+' "$log" | tail -1 || echo 'cov: ?'), log $log"
if [ "$status" -ne 0 ]; then
  grep -E 'ERROR|SUMMARY|artifact|Test unit written' "$log" | head -20 >&2 || true
  tail -n 40 "$log" >&2
fi
exit "$status"
