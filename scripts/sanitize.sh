#!/usr/bin/env bash
# Builds and runs the whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), then the threaded stress test under ThreadSanitizer (build-tsan/).
#   scripts/sanitize.sh          both
#   scripts/sanitize.sh asan     only the first
set -euo pipefail
cd "$(dirname "$0")/.."
which="${1:-all}"

bash scripts/install-dependencies.sh

if [ "$which" = all ] || [ "$which" = asan ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_SANITIZERS=address,undefined > /dev/null
    cmake --build build-asan
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/ubsan-suppressions.txt" \
        xvfb-run -a -s "-screen 0 2560x1440x24" ctest --test-dir build-asan --output-on-failure --timeout 900
fi

if [ "$which" = all ] || [ "$which" = tsan ]; then
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_SANITIZERS=thread > /dev/null
    cmake --build build-tsan --target QuillmereTests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        xvfb-run -a -s "-screen 0 2560x1440x24" build-tsan/tests/QuillmereTests --gtest_filter='Stress*'
fi
