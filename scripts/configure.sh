#!/usr/bin/env bash
# Configures the Release build in build/ (shared by the demo and the test commands).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" > build-configure.log || { cat build-configure.log; exit 1; }
rm -f build-configure.log
