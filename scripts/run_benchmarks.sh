#!/usr/bin/env bash
# Builds the benchmarks, runs them pinned to one core with five repetitions per
# figure, and writes the performance page and its plots to
# build/default/performance/. With --publish the page is also copied to
# docs/performance.md and docs/performance/. Other arguments go to the benchmark
# program (e.g. --benchmark_filter=Fill). FENNICK_BENCH_CPU picks the core
# (default: the last one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
publish=()
args=()
for a in "$@"; do
  if [ "$a" = --publish ]; then publish=(--publish); else args+=("$a"); fi
done
cmake --preset default -S "$root" >/dev/null
cmake --build "$root/build/default" --target fennick_bench -j"$(nproc)"
out="$root/build/default/benchmarks.json"
cpu=${FENNICK_BENCH_CPU:-$(($(nproc) - 1))}
taskset -c "$cpu" "$root/build/default/bench/fennick_bench" --benchmark_format=json --benchmark_out="$out" \
  --benchmark_out_format=json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.05 "${args[@]}" >/dev/null
python3 "$root/scripts/performance_table.py" "$out" --out "$root/build/default/performance" "${publish[@]}"
