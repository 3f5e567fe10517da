#!/usr/bin/env bash
# Builds the plug-in and runs fennick-probe against it (the README's main job).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target Fennick fennick-probe
./build/default/fennick-probe --plugin build/default/Fennick.so
