#!/usr/bin/env bash
# Builds the plug-in in Release, installs the bundle into ~/.vst3, and renders a demo loop through
# the installed bundle with quillmere-host, as a DAW would load it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
bash scripts/configure.sh
cmake --build build --target Quillmere_VST3 QuillmereHost

bundle_name="Quillmere Zivozodi Zudarav.vst3"
install_dir="$HOME/.vst3"
mkdir -p "$install_dir"
rm -rf "${install_dir:?}/$bundle_name"
cp -R "build/Quillmere_artefacts/Release/VST3/$bundle_name" "$install_dir/"
echo "Installed $install_dir/$bundle_name"

host="build/tools/host/QuillmereHost_artefacts/Release/quillmere-host"
demo_dir="$PWD/out/demo"
mkdir -p "$demo_dir"
python3 tools/demo/make_demo_loop.py "$demo_dir/demo-in.wav"

"$host" info "$install_dir/$bundle_name"
"$host" render "$install_dir/$bundle_name" "$demo_dir/demo-in.wav" "$demo_dir/demo-tremolo.wav" \
    --bpm 110 --playing --set tremoloSync=1 --set tremoloNote=2 --set tremoloDepth=85 \
    --set tremoloShape=35 --set tremoloStereo=40 --set tremoloDrive=30 --set tremoloCrossover=700
echo "Demo input:  $demo_dir/demo-in.wav"
echo "Demo output: $demo_dir/demo-tremolo.wav"
