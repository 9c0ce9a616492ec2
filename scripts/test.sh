#!/usr/bin/env bash
# Builds everything (plug-in, host tool, tests) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
bash scripts/configure.sh
cmake --build build
# The editor's tests open windows: give them an X server of their own.
xvfb-run -a -s "-screen 0 2560x1440x24" ctest --test-dir build --output-on-failure --timeout 600
