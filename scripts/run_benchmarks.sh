#!/usr/bin/env bash
# Builds the benchmarks, runs them and regenerates docs/performance.md.
# Extra arguments go to the benchmark program (e.g. --benchmark_filter=Fill).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --preset default -S "$root" >/dev/null
cmake --build "$root/build/default" --target fennick_bench -j"$(nproc)"
out="$root/build/default/benchmarks.json"
"$root/build/default/bench/fennick_bench" --benchmark_format=json --benchmark_out="$out" \
  --benchmark_out_format=json --benchmark_min_time=0.05 "$@" >/dev/null
python3 "$root/scripts/performance_table.py" "$out" "$root/docs/performance.md"
echo "wrote docs/performance.md"
