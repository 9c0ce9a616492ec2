#!/usr/bin/env bash
# What the plug-in costs a host, beside the floor that a trivial JUCE gain plug-in with the
# framework's generic editor sets for the same host and framework (bench/floor): the first instance's
# creation, the editor's first open, the memory the editor adds and leaves, and the process's CPU and
# wake-ups at rest with and without the editor, silent and playing. Builds the plug-in, the host tool
# and the floor in build/, then runs `quillmere-host cost` under Xvfb RUNS times (3 if not given):
# each run the floor once and the plug-in at 100, 125 and 150 %, SECONDS per stretch (10 if not given).
# Prints every run and a table of the range over the runs. Run it by hand on a quiet machine; it is
# not part of CI.
#   bash scripts/cost.sh [RUNS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
seconds=${2:-10}

bash scripts/install-dependencies.sh
bash scripts/configure.sh -DQUILLMERE_BUILD_BENCHMARKS=ON
cmake --build build --target Quillmere_VST3 QuillmereHost QuillmereFloor_VST3
host=build/tools/host/QuillmereHost_artefacts/Release/quillmere-host
plugin="build/Quillmere_artefacts/Release/VST3/Quillmere Zivozodi Zudarav.vst3"
floor="build/bench/floor/QuillmereFloor_artefacts/Release/VST3/Quillmere Cost Floor.vst3"

# A scratch home: the plug-ins' settings and the update check's cache stay out of the user's.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
out=out/cost
mkdir -p "$out"
rm -f "$out"/*.txt

measure() { # NAME BUNDLE [--size P]
    local name=$1 bundle=$2
    shift 2
    echo "== run $run: $name"
    HOME=$home xvfb-run -a -s "-screen 0 2560x1440x24" "$host" cost "$bundle" --seconds "$seconds" "$@" |
        tee -a "$out/$name.txt"
}
for run in $(seq "$runs"); do
    measure floor "$floor"
    for size in 100 125 150; do
        measure "plug-in at $size %" "$plugin" --size "$size"
    done
done

echo "== over $runs runs of $seconds s stretches (lowest to highest)"
python3 scripts/cost_table.py "$out"
