#!/usr/bin/env bash
# Cross-builds the Windows x64 plug-in, its tests and the probe with mingw-w64,
# runs every test under Wine in a fresh prefix, and checks that the probe
# prints under Wine the same report as on Linux.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install_packages.sh cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools googletest wine wine64

cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)"
echo "built $root/build/windows/Fennick.dll ($(stat -c %s build/windows/Fennick.dll) bytes)"

# The same prefix and settings as the windows test preset.
export WINEPREFIX="$root/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver -w
trap 'wineserver -k 2>/dev/null || true' EXIT

ctest --preset windows -j"$(nproc)"

# The probe's report, apart from the module's path, is the same on both systems.
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target Fennick fennick-probe
wine build/windows/fennick-probe.exe | tr -d '\r' >build/windows/probe-report.txt
build/default/fennick-probe --plugin build/default/Fennick.so >build/default/probe-report.txt
cat build/windows/probe-report.txt
if ! diff <(sed 1d build/default/probe-report.txt) <(sed 1d build/windows/probe-report.txt); then
  echo "fennick-probe.exe under Wine reports differently from fennick-probe on Linux" >&2
  exit 1
fi
echo "fennick-probe.exe under Wine prints the Linux report"
