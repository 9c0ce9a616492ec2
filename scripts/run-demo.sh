#!/usr/bin/env bash
# Builds the plug-in in Release, installs the VST3 bundle into ~/.vst3 and the LV2 bundle into
# ~/.lv2, and renders a demo loop through each installed bundle with quillmere-host, as a DAW would
# load it; says whether the two formats give the same audio.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
bash scripts/configure.sh
cmake --build build --target Quillmere_VST3 Quillmere_LV2 QuillmereHost

product="Quillmere Zivozodi Zudarav"
host="build/tools/host/QuillmereHost_artefacts/Release/quillmere-host"
demo_dir="$PWD/out/demo"
mkdir -p "$demo_dir"
python3 tools/demo/make_demo_loop.py "$demo_dir/demo-in.wav"
settings=(--bpm 110 --playing --set tremoloSync=1 --set tremoloNote=2 --set tremoloDepth=85
    --set tremoloShape=35 --set tremoloStereo=40 --set tremoloDrive=30 --set tremoloCrossover=700)

for format in vst3 lv2; do
    install_dir="$HOME/.$format"
    bundle_name="$product.$format"
    mkdir -p "$install_dir"
    rm -rf "${install_dir:?}/$bundle_name"
    cp -R "build/Quillmere_artefacts/Release/${format^^}/$bundle_name" "$install_dir/"
    echo "Installed $install_dir/$bundle_name"
    "$host" info "$install_dir/$bundle_name"
    "$host" render "$install_dir/$bundle_name" "$demo_dir/demo-in.wav" "$demo_dir/demo-tremolo-$format.wav" "${settings[@]}"
done

cp "$demo_dir/demo-tremolo-vst3.wav" "$demo_dir/demo-tremolo.wav"
echo "Demo input:  $demo_dir/demo-in.wav"
echo "Demo output: $demo_dir/demo-tremolo.wav (VST3), $demo_dir/demo-tremolo-lv2.wav (LV2)"
echo -n "VST3 and LV2 renders: "
python3 scripts/same_audio.py "$demo_dir/demo-tremolo-vst3.wav" "$demo_dir/demo-tremolo-lv2.wav"
