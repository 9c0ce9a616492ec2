#!/usr/bin/env bash
# Cross-builds the plug-in for 64-bit Windows with MinGW-w64 and proves it under Wine.
#   build-windows/              the bundle "Quillmere Zivozodi Zudarav.vst3", quillmere-host.exe and
#                               the application-data check (Release)
#   build-windows/third-party/  libpng and libjpeg-turbo, built from Debian's source packages
#   build-windows/linux/        the same sources built for Linux, to compare with
#   build-windows/wine/         the Wine prefix (nothing lands in the user's home)
# Checks: the module's exports, version resource and imports; info, render and the state block under
# Wine against the Linux build; the files the plug-in keeps in %APPDATA%\Quillmere DSP; the editor
# under Wine and Xvfb, saved as out/windows/editor-100.png, and driven by the mouse and the keyboard.
# Then what the plug-in costs the host under Wine beside the trivial plug-in of bench/floor, built
# with the same toolchain: RUNS runs (3 if not given) of SECONDS per stretch (5 if not given), the
# table of their ranges, and what Wine itself spends on a window and the display's vertical blank.
#   bash scripts/windows.sh [RUNS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
out=$root/out/windows
product="Quillmere Zivozodi Zudarav"
mingw=/usr/x86_64-w64-mingw32
python=/usr/bin/python3 # Debian's, which has python3-pefile
cost_runs=${1:-3}
cost_seconds=${2:-5}

bash scripts/install-dependencies.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 dpkg-dev \
    python3-pefile nasm

windows_build=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/WindowsToolchain.cmake"
    -DQUILLMERE_WINDOWS_PREFIX="$build/third-party/prefix")

# The machine's own Debian package sources (whatever mirror it uses), as source-package entries:
# every enabled entry of this release in /etc/apt, one-line or deb822, with the type deb-src.
machine_source_types() {
    local into=$1 codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mkdir -p "$into"
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        if [ -f "$file" ]; then
            awk -v release="$codename" '$1 == "deb" && index($0, " " release " ") { $1 = "deb-src"; print }' "$file"
        fi
    done > "$into/machine.list"
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # Stanzas are separated by blank lines; keep those of this release that fetch binaries.
        awk -v release="$codename" -v RS= -v ORS='\n\n' '
            /(^|\n)Types:[^\n]*deb/ && match($0, "(^|\n)Suites:[^\n]*[ \t]" release "([ \t]|\n|$)") &&
            ! /(^|\n)Enabled: *no/ { sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
            "$file" > "$into/$(basename "$file")"
    done
    if ! grep -q -s . "$into"/*; then
        echo "windows.sh: no Debian package source for $codename in /etc/apt" >&2
        return 1
    fi
}

# Debian's JUCE uses the system's libpng and libjpeg: build Windows ones, static, from Debian's own
# source packages (fetched with an apt configuration of their own, kept in the build folder).
build_third_party() {
    local dir=$build/third-party
    [ -f "$dir/prefix/include/jpegint.h" ] && grep -q "^#define WITH_SIMD" "$dir/prefix/include/jconfig.h" && return
    rm -rf "$dir"
    mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial" "$dir/src"
    machine_source_types "$dir/apt/sources.list.d"
    local apt=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/apt/sources.list.d"
        -o Dir::State::Lists="$dir/apt/lists" -o Dir::Cache="$dir/apt/cache" -o APT::Sandbox::User=root)
    apt-get "${apt[@]}" update -qq
    (cd "$dir/src" && apt-get "${apt[@]}" source -qq libpng1.6 libjpeg-turbo > "$dir/src/source.log")

    cmake -S "$dir"/src/libpng1.6-*/ -B "$dir/build/libpng" "${windows_build[@]}" -DCMAKE_INSTALL_PREFIX="$dir/prefix" \
        -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="$mingw/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw/include" > /dev/null
    cmake --build "$dir/build/libpng" --target install > /dev/null
    # libjpeg-turbo writes the day it is configured into the library ("build YYYYMMDD"), which JUCE
    # links: the day of Debian's source package, so that every build of the plug-in is the same bits.
    # Its SIMD code (assembled by nasm) decodes the faceplate's background in about half the time of
    # the C code, to the same pixels.
    local day
    day=$(dpkg-parsechangelog -l "$dir"/src/libjpeg-turbo-*/debian/changelog -STimestamp)
    SOURCE_DATE_EPOCH=$day cmake -S "$dir"/src/libjpeg-turbo-*/ -B "$dir/build/libjpeg" "${windows_build[@]}" \
        -DCMAKE_INSTALL_PREFIX="$dir/prefix" -DENABLE_SHARED=OFF -DWITH_SIMD=ON -DWITH_TURBOJPEG=OFF -Wno-dev > /dev/null
    cmake --build "$dir/build/libjpeg" --target install > /dev/null

    # jconfig.h leaves out its boolean type once <windows.h> has declared one, but JUCE reads the
    # library's headers inside a namespace of its own and needs it there. JUCE's JPEG code also
    # includes jpegint.h, which the install leaves out.
    sed -i '/#ifndef __RPCNDR_H__/,/#endif/{/typedef unsigned char boolean;/!d}' "$dir/prefix/include/jconfig.h"
    cp "$dir"/src/libjpeg-turbo-*/jpegint.h "$dir/prefix/include/"
}

echo "== building for Windows in $build"
start=$SECONDS
build_third_party
cmake -S . -B "$build" "${windows_build[@]}" -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DQUILLMERE_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --target Quillmere_VST3 QuillmereHost QuillmereAppDataCheck QuillmereFloor_VST3 \
    QuillmereWineShares
echo "== building for Linux in $build/linux"
cmake -S . -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BUILD_TESTS=OFF > /dev/null
cmake --build "$build/linux" --target Quillmere_VST3 QuillmereHost
echo "== built in $((SECONDS - start)) s"

# JUCE's hosting on Windows loads the module file inside the bundle.
module="$build/Quillmere_artefacts/Release/VST3/$product.vst3/Contents/x86_64-win/$product.vst3"
host_windows=$build/tools/host/QuillmereHost_artefacts/Release/quillmere-host.exe
floor_module="$build/bench/floor/QuillmereFloor_artefacts/Release/VST3/Quillmere Cost Floor.vst3/Contents/x86_64-win/Quillmere Cost Floor.vst3"
wine_shares=$build/bench/floor/quillmere-wine-shares.exe
bundle_linux="$build/linux/Quillmere_artefacts/Release/VST3/$product.vst3"
host_linux=$build/linux/tools/host/QuillmereHost_artefacts/Release/quillmere-host

export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] || wineboot -i > /dev/null 2>&1
rm -rf "$out"
mkdir -p "$out"

# Wine sees the whole file system as drive Z:.
windows_path() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s' "${path//\//\\}"
}
run_windows() {
    wine "$@" | tr -d '\r'
}
same_audio() {
    "$python" scripts/same_audio.py "$1" "$2"
}

echo "== the module"
"$python" scripts/windows_checks.py module "$module" "$WINEPREFIX/drive_c/windows/system32"

echo "== info under Wine: the same as on Linux"
"$host_linux" info "$bundle_linux" > "$out/info-linux.txt"
run_windows "$host_windows" info "$(windows_path "$module")" > "$out/info-windows.txt"
cat "$out/info-windows.txt"
grep -qx "parameters: 13" "$out/info-windows.txt" # the twelve and the program list JUCE's wrapper adds
diff "$out/info-linux.txt" "$out/info-windows.txt"

echo "== render and state under Wine: the same audio and the same state block as on Linux"
"$python" tools/demo/make_demo_loop.py "$out/in.wav"
settings=(--bpm 110 --playing --set tremoloSync=1 --set tremoloNote=2 --set tremoloDepth=85 --set tremoloShape=35
    --set tremoloStereo=40 --set tremoloDrive=30 --set tremoloCrossover=700)
"$host_linux" render "$bundle_linux" "$out/in.wav" "$out/linux.wav" "${settings[@]}" --save-state "$out/linux.state"
run_windows "$host_windows" render "$(windows_path "$module")" "$(windows_path "$out/in.wav")" \
    "$(windows_path "$out/windows.wav")" "${settings[@]}" --save-state "$(windows_path "$out/windows.state")"
same_audio "$out/linux.wav" "$out/windows.wav"
cmp "$out/linux.state" "$out/windows.state"
# The clean drive as well.
"$host_linux" render "$bundle_linux" "$out/in.wav" "$out/linux-clean.wav" "${settings[@]}" --clean-drive
run_windows "$host_windows" render "$(windows_path "$module")" "$(windows_path "$out/in.wav")" \
    "$(windows_path "$out/windows-clean.wav")" "${settings[@]}" --clean-drive
same_audio "$out/linux-clean.wav" "$out/windows-clean.wav"

# Each build loads the other's state block, renders with it and gives back the same bytes.
run_windows "$host_windows" render "$(windows_path "$module")" "$(windows_path "$out/in.wav")" \
    "$(windows_path "$out/windows-from-linux.wav")" --bpm 110 --playing \
    --load-state "$(windows_path "$out/linux.state")" --save-state "$(windows_path "$out/windows-from-linux.state")"
"$host_linux" render "$bundle_linux" "$out/in.wav" "$out/linux-from-windows.wav" --bpm 110 --playing \
    --load-state "$out/windows.state" --save-state "$out/linux-from-windows.state"
cmp "$out/linux.state" "$out/windows-from-linux.state"
cmp "$out/windows.state" "$out/linux-from-windows.state"
same_audio "$out/linux-from-windows.wav" "$out/windows-from-linux.wav"

echo "== settings, presets and update cache in %APPDATA%\\Quillmere DSP"
appdata=$(run_windows cmd /c echo %APPDATA%)
appdata_folder="$WINEPREFIX/drive_c/$(tr '\\' / <<< "${appdata#C:\\}")/Quillmere DSP"
rm -rf "$appdata_folder"
run_windows "$build/tests/windows/QuillmereAppDataCheck.exe" | tee "$out/appdata.txt"
kept=("Settings.xml" "Presets\\Zivozodi Zudarav\\Windows check.quillmere-preset" "update-check.txt")
for file in "${kept[@]}"; do echo "$appdata\\Quillmere DSP\\$file"; done | diff - "$out/appdata.txt"
for file in "${kept[@]}"; do [ -f "$appdata_folder/${file//\\//}" ]; done

echo "== the editor under Wine and Xvfb, at the size the settings file in %APPDATA% holds"
wineserver -w # a GUI program must not join a Wine session started without a display
xvfb-run -a -s "-screen 0 2560x1440x24" wine "$host_windows" screenshot "$(windows_path "$module")" \
    "$(windows_path "$out/editor-100.png")" | tr -d '\r' | tee "$out/screenshot.txt"
# 100 % (without the settings file it opens at 125 % on this screen); JUCE's hosting fits the width to
# the editor's fixed aspect, on Linux too.
grep -qx "editor window: 1199 x 580" "$out/screenshot.txt"

echo "== the editor under Wine and Xvfb, driven through Windows' own input: what the host sees"
# A printed value clicked, the wheel, a knob pressed, the arrows, and the POWER lever (the bypass),
# which the plug-in follows with the tremolo switch from a timer.
steps=("mousemove 645 418 click 1" "mousemove 427 263 click 4" "mousemove 297 436 click 1" "key Up"
    "key shift+Down" "mousemove 1040 119 click 1" --until Tremolo)
wineserver -w
xvfb-run -a -s "-screen 0 2560x1440x24" wine "$host_windows" interact "$(windows_path "$module")" --size 100 \
    "${steps[@]}" | tr -d '\r' | tee "$out/interact.txt"
diff - <(grep -e '^step' -e '^value Tremolo:' -e '^value Tremolo Depth' -e '^value Bypass' \
    "$out/interact.txt") <<'EOF'
step 1 (mousemove 645 418 click 1): Tremolo Depth: 1 gesture, changed
step 2 (mousemove 427 263 click 4): Tremolo Shape: 1 gesture, changed
step 3 (mousemove 297 436 click 1): Tremolo Drive: 1 gesture
step 4 (key Up): Tremolo Drive: 1 gesture, changed
step 5 (key shift+Down): Tremolo Drive: 1 gesture, changed
step 6 (mousemove 1040 119 click 1): Tremolo: 1 gesture, changed; Bypass: 1 gesture, changed
value Tremolo: Off
value Tremolo Depth: 25
value Bypass: On
EOF

echo "== what the plug-in costs the host under Wine, beside the floor of a trivial plug-in"
# $cost_runs runs of $cost_seconds s stretches, each the floor once and the plug-in at 100, 125 and
# 150 %, the size the musician last chose in the editor (the settings file holds it), so that the
# editor opens at that size as it does in a DAW. Figures for the record (Wine keeps no count of a
# thread's context switches); the check is that every stage runs.
cost_out=$out/cost
mkdir -p "$cost_out"
measure_cost() { # NAME MODULE [--size P]
    local name=$1 cost_module=$2
    shift 2
    echo "-- run $run: $name"
    wineserver -w
    xvfb-run -a -s "-screen 0 2560x1440x24" wine "$host_windows" cost "$(windows_path "$cost_module")" \
        --seconds "$cost_seconds" "$@" | tr -d '\r' | tee -a "$cost_out/$name.txt"
}
for run in $(seq "$cost_runs"); do
    measure_cost floor "$floor_module"
    for size in 100 125 150; do
        sed -i "s/name=\"windowSize\" val=\"[0-9]*\"/name=\"windowSize\" val=\"$size\"/" "$appdata_folder/Settings.xml"
        grep -q "name=\"windowSize\" val=\"$size\"" "$appdata_folder/Settings.xml"
        measure_cost "plug-in at $size %" "$module" --size "$size"
    done
done
for file in "$cost_out"/*.txt; do
    [ "$(grep -c "^memory kept after closing:" "$file")" = "$cost_runs" ]
done
echo "== over $cost_runs runs of $cost_seconds s stretches under Wine (lowest to highest)"
"$python" scripts/cost_table.py "$cost_out" | tee "$out/cost-table.md"

echo "== Wine's own share: a plain window at each of the editor's sizes, and the display's vertical blank"
# What every JUCE editor's window costs under Wine whatever it draws: the window's surface, kept after
# it closes, and the DXGI output that JUCE's windows wait on for the vertical blank.
for share in "window 1200 580" "window 1500 726" "window 1800 871" "vblank $cost_seconds"; do
    wineserver -w
    # shellcheck disable=SC2086 # the command and its numbers
    xvfb-run -a -s "-screen 0 2560x1440x24" wine "$wine_shares" $share | tr -d '\r' | tee -a "$out/wine-shares.txt"
done

echo "== all Windows checks passed; the editor: $out/editor-100.png"
