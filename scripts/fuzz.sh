#!/usr/bin/env bash
# Builds a fuzz target with clang 14 (libFuzzer, address and undefined-behaviour
# sanitizers) and runs it for a bounded time. Exits non-zero when the fuzzer
# finds a crash or a broken invariant.
# Usage: scripts/fuzz.sh [seconds, default 60] [target: fill_array (default) or startup] [libFuzzer options]
#   fill_array: random path fill arrays through both fill-array variants, from fuzz/corpus
#   startup:    PluginMain under hostile suite lists with the substitute host
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
target=${2:-fill_array}
case "$target" in
  fill_array) sources=(fuzz/fill_array_fuzz.cpp) corpus=(fuzz/corpus) options=(-max_len=4096) ;;
  # The start-up target calls the exported entry itself. Its inputs are edits
  # of the standard list; lengths up to 128 bytes from the first run reach
  # lists with several edits, requests and filler at once.
  startup) sources=(fuzz/startup_fuzz.cpp frame/plugin_export.cpp) corpus=() options=(-max_len=128 -len_control=0) ;;
  *) echo "unknown fuzz target '$target' (fill_array or startup)" >&2; exit 2 ;;
esac
bash scripts/install_packages.sh clang-14 libclang-rt-14-dev

build=build/fuzz
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DFENNICK_BUILD_TESTS=OFF -DFENNICK_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags -fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" --target fennick_host -j"$(nproc)"
clang++-14 -std=c++20 $flags -fsanitize=fuzzer -I. -Iinclude "${sources[@]}" \
  "$build/libfennick_host.a" "$build/libfennick_core.a" -o "$build/${target}_fuzz"

# New inputs go to a scratch directory; the corpus in the repository stays small.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The fuzzer's own log goes to a file; a short summary is printed.
log="$build/${target}_fuzz.log"
status=0
"$build/${target}_fuzz" -max_total_time="$seconds" "${options[@]}" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/${target}-" "${@:3}" "$work" "${corpus[@]}" >"$log" 2>&1 || status=$?
echo "${target}_fuzz: exit $status, $(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?') runs," \
  "$(grep -Eo 'cov: [0-9]+' "$log" | tail -1 || echo 'cov: ?'), log $log"
if [ "$status" -ne 0 ]; then
  grep -E 'ERROR|SUMMARY|artifact|Test unit written' "$log" | head -20 >&2 || true
  tail -n 40 "$log" >&2
fi
exit "$status"
