#!/usr/bin/env bash
# Builds everything with Clang (the macOS toolchain's compiler) in build-clang/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh clang
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build-clang
xvfb-run -a -s "-screen 0 2560x1440x24" ctest --test-dir build-clang --output-on-failure --timeout 600
