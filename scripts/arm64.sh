#!/usr/bin/env bash
# Cross-builds the plug-in for Linux on 64-bit ARM and proves it under qemu-user.
#   build-arm64/   the bundles "Quillmere Zivozodi Zudarav.vst3" (Contents/aarch64-linux) and ".lv2"
#                  (whose description JUCE writes by running the module, here under qemu),
#                  quillmere-host and the tests, built for aarch64 with Debian's cross compiler (Release)
#   build/         the x86-64 build the checks compare with
# Checks, under qemu-aarch64: the engine, processor, preset and state tests; the host tool's info of
# the arm64 bundle against the x86-64 one; renders at several settings (tempo sync with a playing
# transport and the clean drive among them) within 1e-6 of the x86-64 build's; and each build loads the other's state
# block and saves it back unchanged. Results in out/arm64/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-arm64
out=$root/out/arm64
product="Quillmere Zivozodi Zudarav"

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
    apt-get update -qq
fi
arm64_libraries=(libc6 libstdc++6 libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev
    libcurl4-gnutls-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxrender-dev
    libasound2-dev libgtest-dev)
bash scripts/install-dependencies.sh g++-aarch64-linux-gnu qemu-user "${arm64_libraries[@]/%/:arm64}"

start=$SECONDS
echo "== building for aarch64 in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/Arm64Toolchain.cmake" \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 > /dev/null
cmake --build "$build" --target Quillmere_VST3 Quillmere_LV2 QuillmereHost QuillmereTests
echo "== building for x86-64 in build"
bash scripts/configure.sh
cmake --build build --target Quillmere_VST3 Quillmere_LV2 QuillmereHost
echo "== built in $((SECONDS - start)) s"

bundle_arm64="$build/Quillmere_artefacts/Release/VST3/$product.vst3"
bundle_x86="$root/build/Quillmere_artefacts/Release/VST3/$product.vst3"
lv2_arm64="$build/Quillmere_artefacts/Release/LV2/$product.lv2"
lv2_x86="$root/build/Quillmere_artefacts/Release/LV2/$product.lv2"
host_arm64=(qemu-aarch64 "$build/tools/host/QuillmereHost_artefacts/Release/quillmere-host")
host_x86=$root/build/tools/host/QuillmereHost_artefacts/Release/quillmere-host
rm -rf "$out"
mkdir -p "$out"
# Nothing the plug-in keeps (settings, presets) lands in the user's home.
export HOME=$out/home
mkdir -p "$HOME"

echo "== the module"
file -L "$bundle_arm64/Contents/aarch64-linux/$product.so" | tee "$out/module.txt"
grep -q "ARM aarch64" "$out/module.txt"

echo "== tests under qemu: engine, processor, presets and state (the windows and the host tool's own are x86-64's)"
qemu_start=$SECONDS
qemu-aarch64 "$build/tests/QuillmereTests" --gtest_brief=1 \
    --gtest_filter='CrossoverFilterBank.*:Modulator.*:Drive.*:VectorMaths.*:IdlePath.*:WetCrossfade.*:Equivalence.*:ParameterMapping.*:ParameterLayout.*:BlockLoop.*:LinkedSwitches.*:Buses.*:TempoSync.*:Prepare.*:Clicks.*:RatesAndBlocks.*:RealtimeSafety.*:ParameterState.*:HostState.*:Programs.*:FactoryPresets.*:PresetFiles.*:PresetManagerTest.*:OutsideText.*' \
    | tee "$out/tests.txt"
echo "== tests took $((SECONDS - qemu_start)) s under qemu"

echo "== info: the same as on x86-64"
"$host_x86" info "$bundle_x86" > "$out/info-x86_64.txt"
"${host_arm64[@]}" info "$bundle_arm64" > "$out/info-aarch64.txt"
diff "$out/info-x86_64.txt" "$out/info-aarch64.txt"

echo "== renders: the same audio as on x86-64"
python3 tools/demo/make_demo_loop.py "$out/in.wav"
render_both() {
    local name=$1
    shift
    "$host_x86" render "$bundle_x86" "$out/in.wav" "$out/$name-x86_64.wav" "$@" --save-state "$out/$name-x86_64.state"
    "${host_arm64[@]}" render "$bundle_arm64" "$out/in.wav" "$out/$name-aarch64.wav" "$@" \
        --save-state "$out/$name-aarch64.state"
    printf '%-12s ' "$name:"
    python3 scripts/same_audio.py "$out/$name-x86_64.wav" "$out/$name-aarch64.wav"
    cmp "$out/$name-x86_64.state" "$out/$name-aarch64.state"
}
render_both defaults
render_both heavy --set tremoloShape=85 --set tremoloStereo=100 --set tremoloDrive=50
render_both synced --bpm 110 --position 0.5 --playing --set tremoloSync=1 --set tremoloNote=1/8T \
    --set tremoloDepth=85 --set tremoloShape=35 --set tremoloStereo=40 --set tremoloDrive=30 \
    --set tremoloCrossover=700 --set tremoloBalance=-20 --set outputGain=-3.5
render_both preset --preset "Stereo Swirl" --block 100
render_both clean --set tremoloDrive=100 --set tremoloShape=50 --set tremoloStereo=60 --clean-drive --block 100

echo "== LV2: the description JUCE wrote by running the arm64 module under qemu, and the same audio"
for description in manifest.ttl dsp.ttl ui.ttl; do cmp "$lv2_x86/$description" "$lv2_arm64/$description"; done
"${host_arm64[@]}" render "$lv2_arm64" "$out/in.wav" "$out/heavy-aarch64-lv2.wav" --set tremoloShape=85 \
    --set tremoloStereo=100 --set tremoloDrive=50
python3 scripts/same_audio.py "$out/heavy-x86_64.wav" "$out/heavy-aarch64-lv2.wav"

echo "== state blocks: each build loads the other's and saves it back unchanged"
"$host_x86" render "$bundle_x86" "$out/in.wav" "$out/x86_64-from-aarch64.wav" --bpm 110 --playing \
    --load-state "$out/synced-aarch64.state" --save-state "$out/x86_64-from-aarch64.state"
"${host_arm64[@]}" render "$bundle_arm64" "$out/in.wav" "$out/aarch64-from-x86_64.wav" --bpm 110 --playing \
    --load-state "$out/synced-x86_64.state" --save-state "$out/aarch64-from-x86_64.state"
cmp "$out/synced-aarch64.state" "$out/x86_64-from-aarch64.state"
cmp "$out/synced-x86_64.state" "$out/aarch64-from-x86_64.state"
python3 scripts/same_audio.py "$out/x86_64-from-aarch64.wav" "$out/aarch64-from-x86_64.wav"

echo "== all arm64 checks passed in $((SECONDS - start)) s"
