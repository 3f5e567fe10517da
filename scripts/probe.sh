#!/usr/bin/env bash
# Builds the plug-in and runs fennick-probe against it (the README's main job): its
# report, then the per-slot speed table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target Fennick fennick-probe
# The report, then every installed slot timed against its scalar definition.
# The timing runs pinned to one core.
taskset -c "$(($(nproc) - 1))" ./build/default/fennick-probe --plugin build/default/Fennick.so --bench
