#!/usr/bin/env bash
# The main job: builds everything, renders the built-in demo riff through the plug-in at
# default settings (out/demo-in.wav, out/demo-out.wav, out/demo.png), and installs the
# VST3 into ~/.vst3 for a DAW.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh

artefacts="build/VelmoraClean_artefacts/Release"
bundle="$artefacts/VST3/Velmora Clean.vst3"
lv2="$artefacts/LV2/Velmora Clean.lv2"
standalone="$artefacts/Standalone/Velmora Clean"

mkdir -p out
./build/tools/velmora-render/velmora-render --demo \
  --save-input out/demo-in.wav --png out/demo.png out/demo-out.wav

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Velmora Clean.vst3"
cp -R "$bundle" "$HOME/.vst3/"

echo "Demo input:   $PWD/out/demo-in.wav"
echo "Demo output:  $PWD/out/demo-out.wav"
echo "Picture:      $PWD/out/demo.png"
echo "VST3 bundle:  $PWD/$bundle"
echo "Installed to: $HOME/.vst3/Velmora Clean.vst3"
echo "LV2 bundle:   $PWD/$lv2"
echo "Standalone:   $PWD/$standalone"
