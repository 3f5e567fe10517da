#!/usr/bin/env bash
# Installs everything the Linux build, its tests and the benchmarks need on a
# fresh Debian 12 machine (as root, or with sudo available), and the sample
# photographs of fennick-probe --demo (opencv-doc).
set -euo pipefail
bash "$(dirname "$0")/install_packages.sh" g++ cmake make python3 pkg-config libgtest-dev libgmock-dev \
  libbenchmark-dev libopencv-dev libpixman-1-dev opencv-doc
