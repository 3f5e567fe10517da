#!/usr/bin/env bash
# Builds the benchmarks and runs them with five repetitions per figure, sharded
# over several cores: one process per shard, pinned to its own core with
# taskset, and every row (one routine at one size: ours, both oracles and the
# peers) inside one shard, so that each ratio comes from one process on one
# core. Writes the performance page and its plots to build/default/performance/;
# with --publish the page is also copied to docs/performance.md and
# docs/performance/. Other arguments go to every benchmark process (e.g.
# --benchmark_filter=Fill narrows the rows). FENNICK_BENCH_CPUS lists the cores,
# one shard each (default: the last six cores, e.g. 9-14 on 15, or fewer when
# there is less than 4 GiB of memory per shard; a single core runs everything
# in one process).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
publish=()
args=()
filter=
for a in "$@"; do
  case "$a" in
    --publish) publish=(--publish) ;;
    --benchmark_filter=*) filter=${a#--benchmark_filter=} ;;
    *) args+=("$a") ;;
  esac
done
cmake --preset default -S "$root" >/dev/null
cmake --build "$root/build/default" --target fennick_bench -j"$(nproc)"
bench="$root/build/default/bench/fennick_bench"
out="$root/build/default/benchmarks.json"
shards="$root/build/default/benchmark_shards"
rm -rf "$shards" && mkdir -p "$shards"

# By default the last six cores, fewer when memory is short: a shard that
# runs the 8192 x 8192 rows holds about 4 GiB.
n=$(nproc)
memory_gib=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
count=$(( memory_gib / 4 < 6 ? memory_gib / 4 : 6 ))
count=$(( count < 1 ? 1 : (count > n ? n : count) ))
default_cpus="$(( n - count ))-$(( n - 1 ))"
cpus=()
IFS=, read -ra ranges <<<"${FENNICK_BENCH_CPUS:-$default_cpus}"
for r in "${ranges[@]}"; do
  if [[ "$r" == *-* ]]; then cpus+=($(seq "${r%-*}" "${r#*-}")); else cpus+=("$r"); fi
done

# Rows (routine and size), dealt out to the shards in turn, each shard's rows
# as one anchored filter.
"$bench" --benchmark_list_tests ${filter:+--benchmark_filter="$filter"} >"$shards/names"
python3 - "$shards" "${#cpus[@]}" <<'PY'
import re, sys
folder, count = sys.argv[1], int(sys.argv[2])
rows = {}
for name in open(folder + "/names").read().split():
    parts = [p for p in name.split("/") if p != "manual_time"]
    if len(parts) < 3:
        continue  # set-up steps: their buffers are made on first use anyway
    rows.setdefault((parts[0], "/".join(parts[2:])), True)
# Large areas first, so that each shard gets its share of the long rows.
order = sorted(rows, key=lambda row: (-len(row[1]), row[1]))
for k in range(count):
    mine = order[k::count]
    pattern = "|".join("%s/[^/]+/%s" % (re.escape(r), re.escape(s)) for r, s in mine)
    with open("%s/filter%d" % (folder, k), "w") as f:
        f.write("^(%s)(/manual_time)?$" % pattern if mine else "^$")
PY

pids=()
for k in "${!cpus[@]}"; do
  taskset -c "${cpus[$k]}" "$bench" --benchmark_filter="$(cat "$shards/filter$k")" --benchmark_format=json \
    --benchmark_out="$shards/shard$k.json" --benchmark_out_format=json --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.05 ${args[@]+"${args[@]}"} \
    >/dev/null 2>"$shards/shard$k.log" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
if [ "$status" != 0 ]; then
  echo "run_benchmarks.sh: a shard failed (logs in $shards)" >&2
  exit 1
fi
python3 - "$out" "$shards"/shard*.json <<'PY'
import json, sys
merged = None
for path in sys.argv[2:]:
    with open(path) as f:
        data = json.load(f)
    if merged is None:
        merged = data
    else:
        merged["benchmarks"] += data["benchmarks"]
with open(sys.argv[1], "w") as f:
    json.dump(merged, f, indent=1)
PY
python3 "$root/scripts/performance_table.py" "$out" --out "$root/build/default/performance" "${publish[@]}"
