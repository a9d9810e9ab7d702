#!/usr/bin/env bash
# The main job: builds the plug-in and installs the VST3 into ~/.vst3 for a DAW.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh

bundle="build/VelmoraClean_artefacts/Release/VST3/Velmora Clean.vst3"
standalone="build/VelmoraClean_artefacts/Release/Standalone/Velmora Clean"

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Velmora Clean.vst3"
cp -R "$bundle" "$HOME/.vst3/"

echo "VST3 bundle:  $PWD/$bundle"
echo "Installed to: $HOME/.vst3/Velmora Clean.vst3"
echo "Standalone:   $PWD/$standalone"
