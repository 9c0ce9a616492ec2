#!/usr/bin/env bash
# Builds everything (plug-in, host tool, tests) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
bash scripts/configure.sh
cmake --build build
ctest --test-dir build --output-on-failure --timeout 600
